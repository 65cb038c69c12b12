/*
 * Turns the program's arguments into a CommandLine, builds the --version and --help texts, and
 * picks full screen or window. Parsing only records what was asked: it prints nothing and leaves a
 * problem as text in `error`. StartsFullScreen later reads the screen fields of that parsed line.
 */
#include "flow/command_line.h"

#include "version.h"

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  const std::string dataDirEquals = "--data-dir=";
  // Stops at the first error, but flags already set stay set: "--help --bogus" gives both help and
  // an error.
  for (int i = 1; i < argc && line.error.empty(); ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--fallen") {
      line.fallen = true;
    } else if (arg == "--fullscreen" || arg == "--windowed") {
      line.screenChosen = true;
      line.fullScreen = arg == "--fullscreen";
    } else if (arg == "--data-dir") {
      // The next argument is taken as it is, even with a leading dash: "--data-dir --help" names a
      // folder "--help".
      if (i + 1 >= argc || argv[i + 1] == nullptr || argv[i + 1][0] == '\0') {
        line.error = "--data-dir needs a folder";
      } else {
        line.dataDir = argv[++i];
      }
    } else if (arg.compare(0, dataDirEquals.size(), dataDirEquals) == 0) {
      // The prefix is 11 characters, so "--data-dir=/x" leaves "/x".
      line.dataDir = arg.substr(dataDirEquals.size());
      if (line.dataDir.empty()) line.error = "--data-dir needs a folder";
    } else if (!arg.empty() && arg[0] == '-') {
      line.error = "unknown option " + arg;
    } else {
      // An empty or null argument ends here too, with nothing between the brackets.
      line.error = "the game takes no file names (" + arg + ")";
    }
  }
  return line;
}

std::string VersionText() { return std::string("mirkholme ") + MIRK_VERSION; }

std::string HelpText(const std::string& program, const std::string& dataFolder, const std::string& settingsFile) {
  std::string text = "usage: " + program + " [--fullscreen | --windowed] [--data-dir DIR]\n";
  text += "       " + program + " --fallen | --help | --version\n\n";
  text +=
      "Mirkholme, a turn-based dungeon adventure. mirkholme starts full screen,\n"
      "mirkholme-windowed in a window; F11 or Alt+Enter switches.\n\n"
      "  --fullscreen    start full screen\n"
      "  --windowed      start in a window\n"
      "  --data-dir DIR  keep characters and recordings in DIR\n"
      "                  (also MIRKHOLME_DATA_DIR)\n"
      "  --fallen        show the heroes who fell, best first, and end\n"
      "  --help          show this and end\n"
      "  --version       show the version and end\n\n";
  text += "Characters:  " + dataFolder + "/SAVE\n";
  text += "Recordings:  " + dataFolder + "/SAVE/RECORDINGS\n";
  text += "The fallen:  " + dataFolder + "/fallen.txt\n";
  text += "Settings:    " + (settingsFile.empty() ? std::string("(none: no home folder)") : settingsFile) + "\n";
  text += "The keys are listed in the manual page, mirkholme(6), and in the game (H).\n";
  return text;
}

bool StartsFullScreen(bool programFullScreen, const CommandLine& line, StartScreen start) {
  // fullScreen is false by default as well as after --windowed, so only screenChosen tells whether
  // the player asked.
  if (line.screenChosen) return line.fullScreen;
  if (start == StartScreen::FullScreen) return true;
  if (start == StartScreen::Windowed) return false;
  return programFullScreen;
}
