// The settings file: what each kind of line gives, the file the game writes
// for a player who has none, and files that cannot be read.
#include "flow/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "rules/save_folder.h"

namespace {

// One row of the line table. `text` is a string_view with its own length because one row holds a
// zero byte in the middle, where a plain C string would end. `want` names the whole state and not
// just the setting under test, so a line that also disturbs another setting fails its row.
struct LineCase {
  std::string_view text;
  const char* want;     // DescribeSettings of the result, joined by ';'
  int problems;
  const char* problem;  // a part of the one problem, when there is one
};

// Puts the separator before each line but the first, so the text has no ';' at its end. For two
// settings it gives "start = program;scaling = whole". The defaults' text names no key, so the
// tests below check key bindings on their own.
std::string Described(const Settings& settings) {
  std::string out;
  for (const std::string& line : DescribeSettings(settings)) out += (out.empty() ? "" : ";") + line;
  return out;
}

// Must match DescribeSettings(Settings{}) letter for letter, in the same order. A new setting or a
// changed default has to be entered here and also in the rows below that spell out their whole
// result.
constexpr const char* kDefaults = "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false";

// Runs every row through ParseSettings from a fresh start and compares the state, the number of
// problems and a part of the wording.
TEST(Settings, EachKindOfLineGivesWhatItSays) {
  // When a name comes twice, the last good line wins: 10 and then 20 gives a music volume of 20. A
  // damaged later line does not undo a good earlier one: after "mute = true", the value "sideways"
  // leaves mute true, and the problem says it stays true, not the default. Names and words are
  // taken in either case, spaces around them are dropped, and a byte order mark at the front is
  // skipped. Numbers are strict: 101, -1, 50% and 0050 are all refused.
  const LineCase cases[] = {
      // Good lines, as players write them.
      {"start = fullscreen", "start = fullscreen;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"start=windowed", "start = windowed;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"  Scaling  =  FILL  ", "start = program;scaling = fill;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"music_volume = 0\r", "start = program;scaling = whole;renderer = auto;music_volume = 0;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"sound_volume = 100 # as loud as made", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"renderer = software", "start = program;scaling = whole;renderer = software;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"sound_volume = 7", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 7;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"mute = yes", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = true;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"mute = ON", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = true;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"\xEF\xBB\xBFmute = 1", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = true;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"music_volume = 10\nmusic_volume = 20", "start = program;scaling = whole;renderer = auto;music_volume = 20;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      // The modern-play settings, each on its own and all together.
      {"patient = true", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = true;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"type_ahead = yes", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = true;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"skip_pauses = on", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = true;hold_stat_roll = false;automap = false;save_on_close = false", 0, ""},
      {"HOLD_STAT_ROLL = 1", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = true;automap = false;save_on_close = false", 0, ""},
      {"patient = true\ntype_ahead = true\nskip_pauses = true\nhold_stat_roll = true", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = true;type_ahead = true;skip_pauses = true;hold_stat_roll = true;automap = false;save_on_close = false", 0, ""},
      {"automap = true", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = true;save_on_close = false", 0, ""},
      {"patient = always", kDefaults, 1, "patient takes true or false; it stays false"},
      // Notes and blank lines.
      {"# mute = true\n; mute = true\n\n   \n", kDefaults, 0, ""},
      // Damaged lines: reported, the setting keeps its default.
      {"music_volume = 101", kDefaults, 1, "music_volume takes a whole number from 0 to 100; it stays 100"},
      {"music_volume = -1", kDefaults, 1, "music_volume takes a whole number"},
      {"music_volume = 50%", kDefaults, 1, "music_volume takes a whole number"},
      {"music_volume = 0050", kDefaults, 1, "music_volume takes a whole number"},
      {"sound_volume =", kDefaults, 1, "sound_volume takes a whole number"},
      {"mute = maybe", kDefaults, 1, "mute takes true or false; it stays false"},
      {"start = full screen", kDefaults, 1, "start takes program, fullscreen or windowed"},
      {"scaling = 2x", kDefaults, 1, "scaling takes whole or fill"},
      {"renderer = opengl", kDefaults, 1, "renderer takes auto, accelerated or software; it stays auto"},
      {"mute true", kDefaults, 1, "line 1: \"mute true\": not \"name = value\""},
      {"[mirkholme]\nmute = true", kDefaults, 1, "line 1: \"[mirkholme]\": no such part, its lines left out"},
      {"= true", kDefaults, 1, "no such setting"},
      {"mute = true\nmute = sideways", "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = true;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false", 1,
       "line 2: \"mute = sideways\": mute takes true or false; it stays true"},
      // Unknown names: reported and left out.
      {"fullscreen = true", kDefaults, 1, "line 1: \"fullscreen = true\": no such setting, left out"},
      {"\n\ncolour = red", kDefaults, 1, "line 3: "},
      // Bytes no editor means: quoted printable, never passed through.
      {std::string_view("mute\0= \x01true", 12), kDefaults, 1, "\"mute?= ?true\""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> problems;
    // A new problem list for each row, since the count below must belong to this row alone.
    const Settings got = ParseSettings(c.text, problems);
    EXPECT_EQ(Described(got), c.want);
    // This has to be an ASSERT: the next check reads problems[0], which does not exist if a row
    // that expects a problem got none. A failure here ends the whole test, so the rows after it
    // are not run.
    ASSERT_EQ(int(problems.size()), c.problems);
    // Rows that expect no problem have an empty list here, so there is no entry to compare.
    if (c.problems == 1) {
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
}

// The [keys] part: its lines bind keys (shell/key_bindings.h words them
// and their problems), a part the game does not know is left out whole.
TEST(Settings, TheKeysPartBindsKeysAndSaysWhatItCannot) {
  std::vector<std::string> problems;
  // The heading is written "[Keys]" to show that its case does not matter. The note after "I, Up"
  // must not become part of the keys. "volume = 3" belongs to the unknown part and is dropped with
  // it, without a problem of its own, which is why three problems are expected and not four.
  const Settings got = ParseSettings(
      "mute = true\n[Keys]\nnorth = I, Up # one hand\nstay = north\ncolour = red\n[sound]\nvolume = 3\n", problems);
  EXPECT_TRUE(got.mute);
  EXPECT_EQ(got.keys.Line(KeyCommand::North), "north = I, Up");
  EXPECT_FALSE(got.keys.Changed(KeyCommand::Stay));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "line 6: \"[sound]\": no such part, its lines left out");
  EXPECT_EQ(problems[1], "line 4: \"stay = north\": no key is called \"north\"; stay keeps S");
  EXPECT_EQ(problems[2], "line 5: \"colour = red\": no command or answer is called \"colour\", left out");
  // Reuses the filled list, as only the bindings matter here: a [keys] heading with nothing below
  // it leaves all keys at their defaults.
  EXPECT_TRUE(ParseSettings("[keys]\n", problems).keys.IsDefault());
}

TEST(Settings, ALongOrBinaryLineIsQuotedShort) {
  std::vector<std::string> problems;
  // Two damaged lines at once. The first is over 5000 characters long and must come back cut, with
  // "..." before the closing quote. The second has two bytes that are not printable, each shown as
  // one '?', and ends without a newline.
  ParseSettings("colour = " + std::string(5000, 'x') + "\nmute = \xFF\xFE", problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_LT(problems[0].size(), 120u);
  EXPECT_NE(problems[0].find("...\""), std::string::npos);
  EXPECT_NE(problems[1].find("\"mute = ??\""), std::string::npos) << problems[1];
}

TEST(Settings, TheWrittenFileExplainsEverySettingAndReadsBack) {
  std::vector<std::string> problems;
  const std::string text = SettingsFileText();
  // A file nobody has edited must mean the same as no file: its text reads back as the defaults,
  // without a problem.
  EXPECT_EQ(Described(ParseSettings(text, problems)), kDefaults);
  EXPECT_TRUE(problems.empty());
  // Each setting has its own explanation right above it.
  for (const std::string& line : DescribeSettings(Settings{})) {
    // The newlines on both sides make this a match of a whole line, so the setting's name inside a
    // note does not count. `at` is the newline that ends the line above.
    const size_t at = text.find("\n" + line + "\n");
    ASSERT_NE(at, std::string::npos) << line;
    // Both searches must end at the same newline, the one before the line above, which shows that
    // this line starts with "# ". In "\n# note\nmute = false\n", `at` is 7 and both give 0. With a
    // blank or other line between, the second search would give a later place than the first.
    EXPECT_EQ(text.rfind("\n# ", at), text.rfind('\n', at - 1)) << line;
  }

  // Sets values other than the defaults, of several kinds: choices, numbers including the lowest,
  // 0, and flags. A value the writer left out would read back as its default and show up as a
  // difference.
  Settings chosen;
  chosen.start = StartScreen::Windowed;
  chosen.scaling = PresentScaling::Fill;
  chosen.musicVolume = 35;
  chosen.soundVolume = 0;
  chosen.mute = true;
  chosen.play.typeAhead = true;
  chosen.play.holdStatRoll = true;
  chosen.keys.Bind(KeyCommand::North, BoundKeys{{'I', KEY_UP}});
  chosen.keys.Bind(KeyCommand::Yes, BoundKeys{{'J'}});
  const Settings back = ParseSettings(SettingsFileText(chosen), problems);
  EXPECT_EQ(Described(back), Described(chosen));
  EXPECT_TRUE(problems.empty());
  // Goes through all commands, not just the two bound above, so a binding that spilled over to
  // another command is found too.
  for (int c = 0; c < kKeyCommands; ++c) {
    EXPECT_EQ(back.keys.Line(KeyCommand(c)), chosen.keys.Line(KeyCommand(c)));
  }
  // The game's own keys are written as notes, one a row, under [keys].
  EXPECT_TRUE(ParseSettings(text, problems).keys.IsDefault());
  // The place of the heading is the start for the searches below, so a note of a key row that
  // stood above [keys] would not be found.
  const size_t keysPart = text.find("\n[keys]\n");
  ASSERT_NE(keysPart, std::string::npos);
  for (const KeyBinding& row : kKeyBindings) {
    // A default CKeyBindings supplies the game's own keys as the text to expect. The rows are
    // notes and not live lines, which is why the file still reads as having default keys.
    EXPECT_NE(text.find("\n# " + CKeyBindings{}.Line(row.command) + "\n", keysPart), std::string::npos) << row.name;
  }
}

TEST(Settings, AMissingFileIsWrittenOnceAndAnUnreadableOneGivesTheDefaults) {
  CScratchFolder scratch;
  const std::string path = scratch.path + "/config/mirkholme/settings.ini";
  std::vector<std::string> problems;
  // Neither the file nor its two folders exist yet, so this call has to make them all. The `true`
  // asks for the file to be written when it is missing.
  EXPECT_EQ(Described(LoadSettings(path, true, problems)), kDefaults);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(ReadBytes(path), SettingsFileText());
  struct stat info {};
  ASSERT_EQ(::stat((scratch.path + "/config/mirkholme").c_str(), &info), 0);
#ifndef _WIN32  // Windows keeps rights in access lists, not in the mode
  // The mask leaves just the permission bits of the mode: the folder made for the player is open
  // to its owner and nobody else.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
#endif

  // The player's own file is read, never written over.
  WriteBytes(path, "mute = true\nvolume = 3\n");
  EXPECT_TRUE(LoadSettings(path, true, problems).mute);
  ASSERT_EQ(problems.size(), 1u);
  // rfind with position 0 can match only at the start, so this checks that the problem begins with
  // the file's path and then the line number.
  EXPECT_EQ(problems[0].rfind(path + ": line 2: ", 0), 0u) << problems[0];
  EXPECT_EQ(ReadBytes(path), "mute = true\nvolume = 3\n");

  // An empty file, as a write cut off by an earlier version left it, holds
  // no setting: it is written anew, whole.
  WriteBytes(path, "");
  EXPECT_EQ(Described(LoadSettings(path, true, problems)), kDefaults);
  EXPECT_EQ(ReadBytes(path), SettingsFileText());
  // The list still holds the one problem from the load before. The count staying at 1 shows that
  // the empty file added none.
  EXPECT_EQ(problems.size(), 1u);

  // Not asked to write: nothing is made.
  problems.clear();
  const std::string elsewhere = scratch.path + "/other/settings.ini";
  // With `false` a missing file is no problem either: the defaults come back without a word and
  // the path stays empty.
  LoadSettings(elsewhere, false, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(std::filesystem::exists(elsewhere));

  // A folder where the file should be, a file too large: defaults, one line.
  std::filesystem::create_directories(scratch.path + "/folder.ini");
  EXPECT_EQ(Described(LoadSettings(scratch.path + "/folder.ini", true, problems)), kDefaults);
  // The first line is a good "mute = true", yet the defaults with mute off are expected. A file
  // over the limit is thus refused whole, not read up to the limit.
  WriteBytes(scratch.path + "/large.ini", "mute = true\n" + std::string(100 * 1024, '#'));
  EXPECT_EQ(Described(LoadSettings(scratch.path + "/large.ini", true, problems)), kDefaults);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("not a regular file; the defaults are used"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("too large; the defaults are used"), std::string::npos) << problems[1];
}

TEST(Settings, AFileThatCannotBeWrittenIsSaidAndTheGameGoesOn) {
  CScratchFolder scratch;
  WriteBytes(scratch.path + "/home", "a file, not a folder");
  std::vector<std::string> problems;
  // "home" is a regular file, so no folder can be made below it. This fails for every user, while
  // a folder without write rights would not stop an administrator.
  EXPECT_EQ(Described(LoadSettings(scratch.path + "/home/mirkholme/settings.ini", true, problems)), kDefaults);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cannot be written"), std::string::npos) << problems[0];
}

// --- The settings page's side of the table ---

size_t Row(const std::string& name) {
  for (size_t i = 0; i < SettingRows(); ++i)
    if (name == SettingName(i)) return i;
  // A fatal assertion cannot be used in a function that returns a value, so an unknown name is
  // recorded as a failure and the caller goes on with row 0. Any later failures in that test may
  // then be about the wrong row.
  ADD_FAILURE() << "no setting " << name;
  return 0;
}

// Every row, every value: the page goes round a choice both ways, a loudness
// by tens within 0..100, and each value's line reads back as itself.
TEST(Settings, EveryRowStepsThroughItsValuesAndItsLineReadsBack) {
  // The page's rows and the described lines must be equal in number, or a setting would be missing
  // from one of them.
  ASSERT_EQ(SettingRows(), DescribeSettings(Settings{}).size());
  for (size_t row = 0; row < SettingRows(); ++row) {
    SCOPED_TRACE(SettingName(row));
    Settings s;
    const std::string first = SettingValue(s, row);
    std::vector<std::string> seen{first};
    for (int i = 0; i < 12; ++i) {
      StepSetting(s, row, 1);
      seen.push_back(SettingValue(s, row));
      Settings back;
      std::string problem;
      // `back` starts from the defaults and gets just this row's line. It can equal `s` only if
      // stepping changed no other row and the line carries the new value in full.
      ASSERT_TRUE(ApplySettingLine(SettingLine(s, row), back, problem)) << problem;
      EXPECT_EQ(Described(back), Described(s)) << "only this row changed, and its line says so";
    }
    Settings s2 = s;
    StepSetting(s2, row, -1);
    StepSetting(s2, row, 1);
    // A loudness stops at 100; everything else comes back.
    if (SettingValue(s, row) != "100") {
      EXPECT_EQ(SettingValue(s2, row), SettingValue(s, row)) << "back and on";
    }
  }
  // `round` is left out in most rows and is then false. It goes to StepSetting as its last
  // argument and lets a loudness go past its ends to the other side.
  struct Case {
    const char* setting;
    const char* from;
    int step;
    const char* to;
    bool round = false;
  };
  // A loudness moves to the next ten in the direction asked, not by ten: 37 goes up to 40 and down
  // to 30, and 5 goes up to 10. At 100 a step up stays at 100, but with `round` it goes to 0, and
  // from 0 a step down goes to 100. Away from the ends `round` makes no difference, as 40 to 50
  // shows. Choices and flags go round with or without it.
  const Case cases[] = {
      {"mute", "false", 1, "true"},           {"mute", "true", 1, "false"},         {"mute", "false", -1, "true"},
      {"scaling", "whole", 1, "fill"},        {"scaling", "fill", 1, "whole"},      {"scaling", "whole", -1, "fill"},
      {"start", "program", 1, "fullscreen"},  {"start", "windowed", 1, "program"}, {"start", "program", -1, "windowed"},
      {"renderer", "software", 1, "auto"},    {"music_volume", "100", 1, "100"},   {"music_volume", "100", -1, "90"},
      {"music_volume", "37", 1, "40"},        {"music_volume", "37", -1, "30"},    {"music_volume", "0", -1, "0"},
      {"sound_volume", "5", 1, "10"},         {"sound_volume", "10", -1, "0"},     {"patient", "false", 1, "true"},
      {"music_volume", "100", 1, "0", true},  {"music_volume", "0", -1, "100", true}, {"music_volume", "40", 1, "50", true},
      {"scaling", "fill", 1, "whole", true},
  };
  for (const Case& c : cases) {
    Settings s;
    std::string problem;
    // The start value is set through a settings line because stepping cannot reach values such as
    // 37 or 5, which a player may still have written by hand.
    ASSERT_TRUE(ApplySettingLine(std::string(c.setting) + " = " + c.from, s, problem)) << problem;
    StepSetting(s, Row(c.setting), c.step, c.round);
    EXPECT_EQ(SettingValue(s, Row(c.setting)), c.to) << c.setting << " " << c.from << " " << c.step;
  }
  EXPECT_TRUE(SettingIsFlag(Row("hold_stat_roll")));
  EXPECT_FALSE(SettingIsFlag(Row("scaling")));
  // The renderer is read when the game starts, so a change to it waits for the next start, while
  // scaling takes effect in the running game.
  EXPECT_TRUE(SettingAtStart(Row("renderer")));
  EXPECT_FALSE(SettingAtStart(Row("scaling")));
}

// The block the documented file has for a setting: a blank line, its note,
// its line.
std::string Documented(const char* setting, const char* value) {
  std::string note = "\n# ";
  // Every line of the help needs its own "# ", or its second line would be read as a setting. For
  // mute with the help "A\nB" and the value true the block is "\n# A\n# B\nmute = true\n".
  for (const char* c = SettingHelp(Row(setting)); *c != '\0'; ++c) note += *c == '\n' ? std::string("\n# ") : std::string(1, *c);
  return note + "\n" + setting + " = " + value + "\n";
}

// A change on the page rewrites the value of the lines that set it and
// nothing else of the player's file.
TEST(Settings, AChangeRewritesOnlyTheValueOfItsLines) {
  struct Case {
    const char* what;
    std::string text;
    const char* setting;
    const char* value;
    std::string want;
  };
  // Only the value and the gap after it change: "Mute = false   # quiet" becomes "Mute = true #
  // quiet", with the name as the player typed it. All lines that set the name are rewritten. If
  // none does, the block is added at the end of the settings, before the first heading, with a
  // blank line between; a last line without a newline gets one first. "start = G" below [keys] is
  // a key and stays, so start gets a block of its own.
  const Case cases[] = {
      {"the player's own file", "# my settings\nMute = false   # quiet at night\nvolume = 3\nscaling = whole\n",
       "scaling", "fill", "# my settings\nMute = false   # quiet at night\nvolume = 3\nscaling = fill\n"},
      {"a note after the value", "Mute = false   # quiet at night\n", "mute", "true",
       "Mute = true # quiet at night\n"},
      {"Windows line ends", "# mine\r\nmute = false\r\nsound_volume = 100\r\n", "sound_volume", "40",
       "# mine\r\nmute = false\r\nsound_volume = 40\r\n"},
      {"no newline at the end", "patient = false", "patient", "true", "patient = true"},
      {"every line of it", "mute = false\nmute = true\n", "mute", "false", "mute = false\nmute = false\n"},
      {"a damaged line of it", "mute = perhaps\n", "mute", "true", "mute = true\n"},
      {"a byte order mark", "\xEF\xBB\xBFmute = false\n", "mute", "true", "\xEF\xBB\xBFmute = true\n"},
      {"lines that only look like it", "# mute = false\nmuted = false\n", "mute", "true",
       "# mute = false\nmuted = false\n" + Documented("mute", "true")},
      {"not in the file", "# mine\nmute = true", "scaling", "fill", "# mine\nmute = true\n" + Documented("scaling", "fill")},
      {"an empty file", "", "patient", "true", Documented("patient", "true")},
      {"a section after the settings", "mute = true\n[keys]\nnorth = W\n", "patient", "true",
       "mute = true\n" + Documented("patient", "true") + "\n[keys]\nnorth = W\n"},
      {"a setting below [keys]", "mute = true\n[keys]\nnorth = W\nscaling = whole\n", "scaling", "fill",
       "mute = true\n[keys]\nnorth = W\nscaling = fill\n"},
      {"a damaged setting below [keys]", "[keys]\nmute = M\n", "mute", "true", "[keys]\nmute = true\n"},
      {"start as the setting below [keys]", "[keys]\nstart = windowed\n", "start", "fullscreen",
       "[keys]\nstart = fullscreen\n"},
      {"start as the title's key below [keys]", "[keys]\nstart = G\n", "start", "fullscreen",
       Documented("start", "fullscreen") + "\n[keys]\nstart = G\n"},
      {"a part the game does not know", "[sound]\nmute = false\n", "mute", "true",
       Documented("mute", "true") + "\n[sound]\nmute = false\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s;
    std::string problem;
    // `s` is the defaults plus the one change. The other values in the file may differ from those
    // in `s`, as "Mute" or "sound_volume" rows show, and must stay as the file has them.
    ASSERT_TRUE(ApplySettingLine(std::string(c.setting) + " = " + c.value, s, problem)) << problem;
    const std::string got = WithSetting(c.text, Row(c.setting), s);
    EXPECT_EQ(got, c.want);
    // The file reads as the settings with the change.
    std::vector<std::string> problems;
    // The problem list is not checked, since some texts hold lines the game does not know, such as
    // "volume = 3", which are kept and reported.
    EXPECT_EQ(SettingValue(ParseSettings(got, problems), Row(c.setting)), c.value);
  }
}

// A key row chosen on the settings page, written into the player's file:
// its lines below [keys] take the keys, every other byte stays, and a row
// not named yet gets its line beside the written file's note of its own
// keys, else at the end of the [keys] part, else in a [keys] part of its own.
TEST(Settings, AKeyRowIsWrittenIntoTheFileKeepingTheRest) {
  struct Case {
    const char* what;
    std::string text;
    std::string want;  // "": the written file with the line after its note
  };
  // The new keys replace the whole old list, so "I" becomes "K, Up" in each line that names north.
  // A new line goes directly after the last line of the part, before the blank line that follows
  // it, and takes the file's own line ends. The "north = I" below [sound] is outside the part and
  // is left alone.
  const Case cases[] = {
      {"its line, with the note", "mute = true\n[keys]\nNorth = I   # mine\n",
       "mute = true\n[keys]\nNorth = K, Up # mine\n"},
      {"every line of it", "[keys]\nnorth = I\nnorth = Up\n", "[keys]\nnorth = K, Up\nnorth = K, Up\n"},
      {"a setting's line stays", "[keys]\nmute = true\n", "[keys]\nmute = true\nnorth = K, Up\n"},
      {"beside the written note", SettingsFileText(), ""},
      {"the end of the part", "[keys]\ncast = C\n\n[sound]\nnorth = I\n",
       "[keys]\ncast = C\nnorth = K, Up\n\n[sound]\nnorth = I\n"},
      {"no [keys] part", "# mine\nmute = true", "# mine\nmute = true\n\n[keys]\nnorth = K, Up\n"},
      {"an empty file", "", "\n[keys]\nnorth = K, Up\n"},
      {"Windows line ends", "mute = true\r\n[keys]\r\n# my keys\r\n",
       "mute = true\r\n[keys]\r\n# my keys\r\nnorth = K, Up\r\n"},
      {"no newline at the end", "[keys]", "[keys]\nnorth = K, Up\n"},
  };
  Settings s;
  s.keys.Bind(KeyCommand::North, BoundKeys{{'K', KEY_UP}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string got = WithKeys(c.text, KeyCommand::North, s);
    if (c.want.empty()) {
      EXPECT_NE(got.find("# north = W, Up\nnorth = K, Up\n"), std::string::npos);
      // The written file is too long to spell out here, so its length is compared: it may grow by
      // exactly the one new line.
      EXPECT_EQ(got.size(), c.text.size() + std::string("north = K, Up\n").size());
    } else {
      EXPECT_EQ(got, c.want);
    }
    std::vector<std::string> problems;
    EXPECT_EQ(ParseSettings(got, problems).keys.KeysOf(KeyCommand::North), s.keys.KeysOf(KeyCommand::North));
  }
}

// A setting added at the end of the written file lands below [keys]: it is
// still the setting there, unless its name is a key row's; start, both, is
// the setting with the setting's values (no key is called so), else the
// title's key.
TEST(Settings, ASettingBelowTheKeysLineIsStillTheSetting) {
  struct Case {
    const char* text;
    const char* setting;
    const char* value;     // the setting as read
    const char* startKey;  // the title's start key as read
    const char* problem;   // a part of the one problem, or "" for none
  };
  // Where a setting stands above and below [keys], the later line counts: fill and then Whole
  // gives whole. For start, a setting's value is tried as well as a key: "fullscreen" changes the
  // setting and leaves the key S, "G" does the reverse, and "full screen" is neither, so both stay
  // and the problem names both uses.
  const Case cases[] = {
      {"[keys]\nscaling = fill\n", "scaling", "fill", "start = S", ""},
      {"scaling = fill\n[keys]\nnorth = I\nScaling = Whole # later\n", "scaling", "whole", "start = S", ""},
      {"[keys]\nstart = fullscreen\n", "start", "fullscreen", "start = S", ""},
      {"[keys]\nSTART = Windowed # in a window\n", "start", "windowed", "start = S", ""},
      {"[keys]\nstart = G\n", "start", "program", "start = G", ""},
      {"[keys]\nmute = M\n", "mute", "false", "start = S", "mute takes true or false; it stays false"},
      {"[keys]\nstart = full screen\n", "start", "program", "start = S",
       "no key is called \"full screen\"; start keeps S (the setting start takes program, fullscreen or windowed)"},
      {"[sound]\nscaling = fill\n", "scaling", "whole", "start = S", "no such part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> problems;
    const Settings got = ParseSettings(c.text, problems);
    EXPECT_EQ(SettingValue(got, Row(c.setting)), c.value);
    // Checked in every row, so that a start line taken as the setting is shown not to change the
    // title's key as well.
    EXPECT_EQ(got.keys.Line(KeyCommand::Start), c.startKey);
    if (*c.problem == '\0') {
      // The message is built only when the check fails, so problems[0] is not read from an empty
      // list.
      EXPECT_TRUE(problems.empty()) << problems[0];
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
}

TEST(Settings, AStoredChangeIsWrittenAtomicallyOrNotAtAll) {
  CScratchFolder scratch;
  Settings s;
  s.scaling = PresentScaling::Fill;
  // None there: the documented file, holding the change.
  const std::string path = scratch.path + "/config/mirkholme/settings.ini";
  ASSERT_TRUE(StoreSetting(path, s, Row("scaling")));
  // The new file holds all of `s` with its notes, not just the row that was stored.
  EXPECT_EQ(ReadBytes(path), SettingsFileText(s));
  // The player's file: the line changed, nothing left beside it.
  WriteBytes(path, "# mine\nscaling = fill\nvolume = 3\n");
  s.scaling = PresentScaling::Whole;
  ASSERT_TRUE(StoreSetting(path, s, Row("scaling")));
  EXPECT_EQ(ReadBytes(path), "# mine\nscaling = whole\nvolume = 3\n");
  // Counts the entries of the folder: settings.ini must be the only one, so a helper file left
  // behind by the write would make this 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path + "/config/mirkholme"),
                          std::filesystem::directory_iterator()),
            1);
  // What cannot be read is not written over.
  std::filesystem::create_directories(scratch.path + "/folder.ini");
  EXPECT_FALSE(StoreSetting(scratch.path + "/folder.ini", s, Row("scaling")));
  const std::string large = std::string(100 * 1024, '#');
  WriteBytes(scratch.path + "/large.ini", large);
  EXPECT_FALSE(StoreSetting(scratch.path + "/large.ini", s, Row("scaling")));
  // A false result alone would not show that the file was spared, so its bytes are compared too.
  EXPECT_EQ(ReadBytes(scratch.path + "/large.ini"), large);
  // Nowhere to write.
  WriteBytes(scratch.path + "/home", "a file, not a folder");
  EXPECT_FALSE(StoreSetting(scratch.path + "/home/mirkholme/settings.ini", s, Row("scaling")));
}

}  // namespace
