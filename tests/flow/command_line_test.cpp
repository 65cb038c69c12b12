// The programs' command line and how it meets the settings' start.
#include "flow/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program's name goes in first, as in a real argv, so the table rows hold options alone. args
// is a copy, so the insert leaves the row as it was. No null pointer ends this array: the parser
// has to go by the count.
CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "mirkholme");
  return ParseCommandLine(int(args.size()), args.data());
}

TEST(CommandLine, TakesTheOptionsPlayersKnow) {
  struct Case {
    std::vector<const char*> args;
    bool help, version, chosen, full;
    const char* dataDir;
    const char* error;  // a part of it; "" = none
  };
  // Of two screen options the later one wins: --fullscreen then --windowed gives chosen true and
  // full false. A folder may follow as its own argument or after "=", and an empty one is refused
  // like a missing one.
  const Case cases[] = {
      {{}, false, false, false, false, "", ""},
      {{"--help"}, true, false, false, false, "", ""},
      {{"-h"}, true, false, false, false, "", ""},
      {{"--version"}, false, true, false, false, "", ""},
      {{"--fullscreen"}, false, false, true, true, "", ""},
      {{"--windowed"}, false, false, true, false, "", ""},
      {{"--fullscreen", "--windowed"}, false, false, true, false, "", ""},
      {{"--data-dir", "/tmp/saves"}, false, false, false, false, "/tmp/saves", ""},
      {{"--data-dir=my saves", "--fullscreen"}, false, false, true, true, "my saves", ""},
      {{"--data-dir"}, false, false, false, false, "", "--data-dir needs a folder"},
      {{"--data-dir", ""}, false, false, false, false, "", "--data-dir needs a folder"},
      {{"--data-dir="}, false, false, false, false, "", "--data-dir needs a folder"},
      {{"--full"}, false, false, false, false, "", "unknown option --full"},
      {{"-f"}, false, false, false, false, "", "unknown option -f"},
      {{"HERO.svg"}, false, false, false, false, "", "takes no file names"},
      {{"--fallen", "--data-dir", "/tmp/saves"}, false, false, false, false, "/tmp/saves", ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    SCOPED_TRACE(shown);
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.screenChosen, c.chosen);
    if (c.chosen) {
      EXPECT_EQ(line.fullScreen, c.full);
    }
    EXPECT_EQ(line.dataDir, c.dataDir);
    // The expected value comes from the row itself and is true only when --fallen is its first
    // argument, so a new row must put it there. The size check keeps the empty row from reading
    // args[0].
    EXPECT_EQ(line.fallen, c.args.size() > 0 && std::string(c.args[0]) == "--fallen");
    // No error has to be compared as a whole: a search for "" succeeds in any text and would let
    // an unexpected error through.
    if (*c.error == '\0') {
      EXPECT_EQ(line.error, "");
    } else {
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }
  }
  EXPECT_EQ(VersionText(), "mirkholme 1.07");
}

TEST(CommandLine, TheCommandLineComesBeforeTheSettingsAndTheSettingsBeforeTheProgram) {
  struct Case {
    bool programFull;
    std::vector<const char*> args;
    StartScreen start;
    bool full;
  };
  // With StartScreen::Program and no option, programFull passes through unchanged. In the fifth
  // row the program and the settings both ask for full screen, yet --windowed makes it false.
  const Case cases[] = {
      {true, {}, StartScreen::Program, true},
      {false, {}, StartScreen::Program, false},
      {true, {}, StartScreen::Windowed, false},
      {false, {}, StartScreen::FullScreen, true},
      {true, {"--windowed"}, StartScreen::FullScreen, false},
      {false, {"--fullscreen"}, StartScreen::Windowed, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartsFullScreen(c.programFull, Parse(c.args), c.start), c.full)
        << c.programFull << " " << c.args.size() << " " << int(c.start);
  }
}

TEST(CommandLine, ASeedComesFromTheCommandLineThenTheEnvironment) {
  struct Case {
    std::vector<const char*> args;
    const char* variable;
    std::optional<uint32_t> seed;
    const char* error;  // a part of the command line's; "" = none
    const char* note;   // a part of the note for standard error; "" = none
  };
  // 0 is a seed like any other, so "no seed" needs the empty optional. 4294967295 is the largest
  // 32-bit value; one more is refused, not wrapped to 0.
  const Case cases[] = {
      {{}, "", std::nullopt, "", ""},
      {{"--seed", "42"}, "", 42u, "", ""},
      {{"--seed=0"}, "", 0u, "", ""},
      {{"--seed", "4294967295"}, "", 4294967295u, "", ""},
      {{"--seed", "42"}, "7", 42u, "", ""},
      {{}, "7", 7u, "", ""},
      {{}, "007", 7u, "", ""},
      {{"--seed", "4294967296"}, "", std::nullopt, "--seed takes a whole number", ""},
      {{"--seed", "-1"}, "", std::nullopt, "--seed takes a whole number", ""},
      {{"--seed", "12x"}, "", std::nullopt, "--seed takes a whole number", ""},
      {{"--seed="}, "", std::nullopt, "--seed takes a whole number", ""},
      {{"--seed"}, "", std::nullopt, "--seed takes a whole number", ""},
      {{}, "seven", std::nullopt, "", "MIRKHOLME_SEED is not a whole number"},
      {{}, " 7", std::nullopt, "", "MIRKHOLME_SEED is not a whole number"},
  };
  for (const Case& c : cases) {
    std::string shown = std::string("[") + c.variable + "] ";
    for (const char* a : c.args) shown += std::string(a) + " ";
    SCOPED_TRACE(shown);
    const CommandLine line = Parse(c.args);
    if (*c.error != '\0') {
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
      // ChooseSeed is not asked after a refused command line, so seed and note go unchecked in
      // such rows.
      continue;
    }
    EXPECT_EQ(line.error, "");
    std::vector<std::string> notes;
    // This call fills notes, so the checks on them come after it. An unusable variable leaves the
    // seed empty and adds one note, while line.error stays empty.
    EXPECT_EQ(ChooseSeed(line, c.variable, notes), c.seed);
    if (*c.note == '\0') {
      EXPECT_TRUE(notes.empty());
    } else {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
    }
  }
}

TEST(CommandLine, HelpNamesTheFoldersInUse) {
  const std::string help = HelpText("mirkholme-windowed", "/home/p/.local/share/mirkholme", "/home/p/.config/mirkholme/settings.ini");
  EXPECT_EQ(help.rfind("usage: mirkholme-windowed ", 0), 0u);
  // The newline after a path shows that the path ends its line. Without it, the line for
  // SAVE/RECORDINGS would also satisfy the search for SAVE.
  for (const char* part : {"--fullscreen", "--windowed", "--data-dir DIR", "--help", "--version", "MIRKHOLME_DATA_DIR",
                           "--seed N", "MIRKHOLME_SEED",
                           "/home/p/.local/share/mirkholme/SAVE\n", "/home/p/.local/share/mirkholme/SAVE/RECORDINGS\n",
                           "/home/p/.config/mirkholme/settings.ini\n", "--fallen",
                           "/home/p/.local/share/mirkholme/fallen.txt\n"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

TEST(CommandLine, HelpListsTheKeysInForce) {
  CKeyBindings keys;
  keys.Bind(KeyCommand::North, BoundKeys{{'I', KEY_UP}});
  keys.Bind(KeyCommand::FullScreen, BoundKeys{{KEY_F10}});
  const std::string own = HelpText("mirkholme", "/d", "/s");
  const std::string chosen = HelpText("mirkholme", "/d", "/s", keys);
  // The blank after the name keeps a longer name with the same beginning from passing for this
  // row.
  for (const KeyBinding& row : kKeyBindings) {
    EXPECT_NE(own.find(std::string("\n  ") + row.name + " "), std::string::npos) << row.name;
  }
  EXPECT_NE(own.find("\n  north             W, Up\n"), std::string::npos);
  EXPECT_NE(own.find("F11, Alt+Enter switches"), std::string::npos);
  // A changed row is marked "(chosen)"; south was left alone, and the newline straight after its
  // keys shows that it has no mark.
  EXPECT_NE(chosen.find("\n  north             I, Up  (chosen)\n"), std::string::npos);
  EXPECT_NE(chosen.find("\n  south             X, Down\n"), std::string::npos);
  EXPECT_NE(chosen.find("F10 switches"), std::string::npos);
}

}  // namespace
