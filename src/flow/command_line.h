#pragma once
// The programs' command line, in the conventions players know: --help,
// --version, --fullscreen or --windowed, --data-dir DIR (also --data-dir=DIR),
// --fallen (the record of the fallen, printed as a table).

#include <string>

#include "flow/settings.h"

struct CommandLine {
  bool help = false;
  bool version = false;
  bool fallen = false;
  // Set by --fullscreen or --windowed; the last one given wins.
  bool screenChosen = false;
  bool fullScreen = false;
  std::string dataDir;
  // Why the line cannot be used; empty when it can.
  std::string error;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// What --version prints: "mirkholme " and the version.
std::string VersionText();

// What --help prints for `program`, naming the folders the game uses here.
std::string HelpText(const std::string& program, const std::string& dataFolder, const std::string& settingsFile);

// Whether the game starts full screen: the command line first, then the
// settings' start, then the program's own presentation.
bool StartsFullScreen(bool programFullScreen, const CommandLine& line, StartScreen start);
