#pragma once
// The programs' command line, in the conventions players know: --help,
// --version, --fullscreen or --windowed, --data-dir DIR (also --data-dir=DIR),
// --seed N (also --seed=N), --fallen (the record of the fallen, printed as a
// table).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/settings.h"

struct CommandLine {
  bool help = false;
  bool version = false;
  bool fallen = false;
  // Set by --fullscreen or --windowed; the last one given wins.
  bool screenChosen = false;
  bool fullScreen = false;
  std::string dataDir;
  // --seed N: the dice of every game of this run start from N.
  std::optional<uint32_t> seed;
  // Why the line cannot be used; empty when it can.
  std::string error;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// A seed as the player writes it: a whole number from 0 to 4294967295, in
// decimal, nothing else.
std::optional<uint32_t> ParseSeed(const std::string& text);

// The seed of this run: --seed first, then `variable` (MIRKHOLME_SEED; ""
// when unset); none when neither gives one. A variable that holds no seed
// adds a line for standard error to `notes` and is left out.
std::optional<uint32_t> ChooseSeed(const CommandLine& line, const std::string& variable,
                                   std::vector<std::string>& notes);

// What --version prints: "mirkholme " and the version.
std::string VersionText();

// What --help prints for `program`, naming the folders the game uses here
// and the keys in force.
std::string HelpText(const std::string& program, const std::string& dataFolder, const std::string& settingsFile,
                     const CKeyBindings& keys = CKeyBindings{});

// Whether the game starts full screen: the command line first, then the
// settings' start, then the program's own presentation.
bool StartsFullScreen(bool programFullScreen, const CommandLine& line, StartScreen start);
