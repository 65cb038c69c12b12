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

struct LineCase {
  std::string_view text;
  const char* want;     // DescribeSettings of the result, joined by ';'
  int problems;
  const char* problem;  // a part of the one problem, when there is one
};

std::string Described(const Settings& settings) {
  std::string out;
  for (const std::string& line : DescribeSettings(settings)) out += (out.empty() ? "" : ";") + line;
  return out;
}

constexpr const char* kDefaults = "start = program;scaling = whole;renderer = auto;music_volume = 100;sound_volume = 100;mute = false;patient = false;type_ahead = false;skip_pauses = false;hold_stat_roll = false;automap = false;save_on_close = false";

TEST(Settings, EachKindOfLineGivesWhatItSays) {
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
    const Settings got = ParseSettings(c.text, problems);
    EXPECT_EQ(Described(got), c.want);
    ASSERT_EQ(int(problems.size()), c.problems);
    if (c.problems == 1) {
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
}

// The [keys] part: its lines bind keys (shell/key_bindings.h words them
// and their problems), a part the game does not know is left out whole.
TEST(Settings, TheKeysPartBindsKeysAndSaysWhatItCannot) {
  std::vector<std::string> problems;
  const Settings got = ParseSettings(
      "mute = true\n[Keys]\nnorth = I, Up # one hand\nstay = north\nmute = false\n[sound]\nvolume = 3\n", problems);
  EXPECT_TRUE(got.mute);
  EXPECT_EQ(got.keys.Line(KeyCommand::North), "north = I, Up");
  EXPECT_FALSE(got.keys.Changed(KeyCommand::Stay));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "line 6: \"[sound]\": no such part, its lines left out");
  EXPECT_EQ(problems[1], "line 4: \"stay = north\": no key is called \"north\"; stay keeps S");
  EXPECT_EQ(problems[2], "line 5: \"mute = false\": no command or answer is called \"mute\", left out");
  EXPECT_TRUE(ParseSettings("[keys]\n", problems).keys.IsDefault());
}

TEST(Settings, ALongOrBinaryLineIsQuotedShort) {
  std::vector<std::string> problems;
  ParseSettings("colour = " + std::string(5000, 'x') + "\nmute = \xFF\xFE", problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_LT(problems[0].size(), 120u);
  EXPECT_NE(problems[0].find("...\""), std::string::npos);
  EXPECT_NE(problems[1].find("\"mute = ??\""), std::string::npos) << problems[1];
}

TEST(Settings, TheWrittenFileExplainsEverySettingAndReadsBack) {
  std::vector<std::string> problems;
  const std::string text = SettingsFileText();
  EXPECT_EQ(Described(ParseSettings(text, problems)), kDefaults);
  EXPECT_TRUE(problems.empty());
  // Each setting has its own explanation right above it.
  for (const std::string& line : DescribeSettings(Settings{})) {
    const size_t at = text.find("\n" + line + "\n");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_EQ(text.rfind("\n# ", at), text.rfind('\n', at - 1)) << line;
  }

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
  for (int c = 0; c < kKeyCommands; ++c) {
    EXPECT_EQ(back.keys.Line(KeyCommand(c)), chosen.keys.Line(KeyCommand(c)));
  }
  // The game's own keys are written as notes, one a row, under [keys].
  EXPECT_TRUE(ParseSettings(text, problems).keys.IsDefault());
  const size_t keysPart = text.find("\n[keys]\n");
  ASSERT_NE(keysPart, std::string::npos);
  for (const KeyBinding& row : kKeyBindings) {
    EXPECT_NE(text.find("\n# " + CKeyBindings{}.Line(row.command) + "\n", keysPart), std::string::npos) << row.name;
  }
}

TEST(Settings, AMissingFileIsWrittenOnceAndAnUnreadableOneGivesTheDefaults) {
  CScratchFolder scratch;
  const std::string path = scratch.path + "/config/mirkholme/settings.ini";
  std::vector<std::string> problems;
  EXPECT_EQ(Described(LoadSettings(path, true, problems)), kDefaults);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(ReadBytes(path), SettingsFileText());
  struct stat info {};
  ASSERT_EQ(::stat((scratch.path + "/config/mirkholme").c_str(), &info), 0);
#ifndef _WIN32  // Windows keeps rights in access lists, not in the mode
  EXPECT_EQ(info.st_mode & 0777, 0700u);
#endif

  // The player's own file is read, never written over.
  WriteBytes(path, "mute = true\nvolume = 3\n");
  EXPECT_TRUE(LoadSettings(path, true, problems).mute);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind(path + ": line 2: ", 0), 0u) << problems[0];
  EXPECT_EQ(ReadBytes(path), "mute = true\nvolume = 3\n");

  // An empty file, as a write cut off by an earlier version left it, holds
  // no setting: it is written anew, whole.
  WriteBytes(path, "");
  EXPECT_EQ(Described(LoadSettings(path, true, problems)), kDefaults);
  EXPECT_EQ(ReadBytes(path), SettingsFileText());
  EXPECT_EQ(problems.size(), 1u);

  // Not asked to write: nothing is made.
  problems.clear();
  const std::string elsewhere = scratch.path + "/other/settings.ini";
  LoadSettings(elsewhere, false, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(std::filesystem::exists(elsewhere));

  // A folder where the file should be, a file too large: defaults, one line.
  std::filesystem::create_directories(scratch.path + "/folder.ini");
  EXPECT_EQ(Described(LoadSettings(scratch.path + "/folder.ini", true, problems)), kDefaults);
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
  EXPECT_EQ(Described(LoadSettings(scratch.path + "/home/mirkholme/settings.ini", true, problems)), kDefaults);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cannot be written"), std::string::npos) << problems[0];
}

}  // namespace
