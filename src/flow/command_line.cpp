/*
 * Turns the program's arguments into a CommandLine and settles from it what the run starts with:
 * its seed and whether it opens full screen. Parsing comes first, since the later choices read its
 * result, and each choice lets the command line outrank the other sources. Bad input is never
 * thrown: it comes back as error text, an empty optional or a note, and printing is left to the
 * caller. The help and version texts are likewise only built and returned here.
 */
#include "flow/command_line.h"

#include "version.h"

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  const std::string dataDirEquals = "--data-dir=";
  const std::string seedEquals = "--seed=";
  // Empty text fails in ParseSeed too, so a missing value and a malformed one give the same error.
  const auto takeSeed = [&line](const std::string& text) {
    line.seed = ParseSeed(text);
    if (!line.seed) line.error = "--seed takes a whole number from 0 to 4294967295";
  };
  // Starts at 1 to pass over the program's name. The first error ends the loop, so fields set by
  // earlier arguments stay filled and later arguments go unread: test `error` before using the
  // rest.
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
      // The next argument is taken as the folder whatever it looks like: "--data-dir --help" names
      // a folder "--help" and shows no help.
      if (i + 1 >= argc || argv[i + 1] == nullptr || argv[i + 1][0] == '\0') {
        line.error = "--data-dir needs a folder";
      } else {
        line.dataDir = argv[++i];
      }
    } else if (arg.compare(0, dataDirEquals.size(), dataDirEquals) == 0) {
      line.dataDir = arg.substr(dataDirEquals.size());
      if (line.dataDir.empty()) line.error = "--data-dir needs a folder";
    } else if (arg == "--seed") {
      // `i` moves on only when a value follows; a final "--seed" passes "".
      takeSeed(i + 1 < argc && argv[i + 1] != nullptr ? argv[++i] : "");
    } else if (arg.compare(0, seedEquals.size(), seedEquals) == 0) {
      takeSeed(arg.substr(seedEquals.size()));
    } else if (!arg.empty() && arg[0] == '-') {
      line.error = "unknown option " + arg;
    } else {
      // A null or empty argument ends here as well, with nothing between the brackets.
      line.error = "the game takes no file names (" + arg + ")";
    }
  }
  return line;
}

std::optional<uint32_t> ParseSeed(const std::string& text) {
  // Ten characters is the length of 4294967295. Leading zeros count, so "00000000001" is refused.
  // The limit also keeps the sum below at 9999999999 or less, far inside 64 bits.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + uint64_t(c - '0');
  }
  // Ten digits can still be too large: 4294967296 is refused here, before the cast would wrap it
  // to 0.
  if (n > UINT32_MAX) return std::nullopt;
  return uint32_t(n);
}

std::optional<uint32_t> ChooseSeed(const CommandLine& line, const std::string& variable,
                                   std::vector<std::string>& notes) {
  // With a seed on the command line the variable is not even parsed, so a bad one adds no note.
  if (line.seed) return line.seed;
  if (variable.empty()) return std::nullopt;
  const std::optional<uint32_t> seed = ParseSeed(variable);
  if (!seed) {
    notes.push_back("MIRKHOLME_SEED is not a whole number from 0 to 4294967295 (\"" + variable.substr(0, 40) +
                    "\"): the dice are not fixed");
  }
  return seed;
}

std::string VersionText() { return std::string("mirkholme ") + MIRK_VERSION; }

std::string HelpText(const std::string& program, const std::string& dataFolder, const std::string& settingsFile,
                     const CKeyBindings& keys) {
  const auto keysOf = [&keys](KeyCommand command) {
    std::string text;
    for (const uint32_t key : keys.KeysOf(command).keys) {
      // A zero ends the command's list of keys.
      if (key == 0) break;
      text += (text.empty() ? "" : ", ") + KeyName(key);
    }
    return text;
  };
  std::string text = "usage: " + program + " [--fullscreen | --windowed] [--data-dir DIR] [--seed N]\n";
  text += "       " + program + " --fallen | --help | --version\n\n";
  text +=
      "Mirkholme, a turn-based dungeon adventure. mirkholme starts full screen,\n"
      "mirkholme-windowed in a window; " + keysOf(KeyCommand::FullScreen) + " switches.\n\n"
      "  --fullscreen    start full screen\n"
      "  --windowed      start in a window\n"
      "  --data-dir DIR  keep characters and recordings in DIR\n"
      "                  (also MIRKHOLME_DATA_DIR)\n"
      "  --seed N        fix the dice: every game of this run started with the\n"
      "                  same keys takes the same path (N from 0 to 4294967295;\n"
      "                  also MIRKHOLME_SEED)\n"
      "  --fallen        show the heroes who fell, best first, and end\n"
      "  --help          show this and end\n"
      "  --version       show the version and end\n\n";
  text += "Characters:  " + dataFolder + "/SAVE\n";
  text += "Recordings:  " + dataFolder + "/SAVE/RECORDINGS\n";
  text += "The fallen:  " + dataFolder + "/fallen.txt\n";
  text += "Settings:    " + (settingsFile.empty() ? std::string("(none: no home folder)") : settingsFile) + "\n\n";
  text +=
      "The keys in force: the commands, then the answers to the questions (the\n"
      "[keys] part of the settings chooses them; the manual page, mirkholme(6),\n"
      "and the game (H) say what each does):\n";
  for (const KeyBinding& row : kKeyBindings) {
    std::string line = std::string("  ") + row.name;
    // Pads or cuts to 20 columns, so the keys line up; after the two-space indent a name has 18.
    line.resize(20, ' ');
    text += line + keysOf(row.command) + (keys.Changed(row.command) ? "  (chosen)" : "") + "\n";
  }
  return text;
}

bool StartsFullScreen(bool programFullScreen, const CommandLine& line, StartScreen start) {
  // With --windowed and a setting of FullScreen this returns false; `programFullScreen` counts
  // only when neither of the others decides.
  if (line.screenChosen) return line.fullScreen;
  if (start == StartScreen::FullScreen) return true;
  if (start == StartScreen::Windowed) return false;
  return programFullScreen;
}
