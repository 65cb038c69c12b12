#pragma once
// The player's settings: how the game is shown and heard, the modern-play
// settings, which change only how it waits for the player (all off, the
// game as written), and, after a line "[keys]", the keys the player chose
// (shell/key_bindings.h). Read once at start from settings.ini, one
// "name = value" a line and '#' for comments. The file is outside input: a line that is damaged or
// names no setting is reported and the setting keeps its default, so the
// game always starts whatever the file holds.
//
// Every setting is one row of the table in settings.cpp (its name, what the
// written file says of it, how its value is read and written); a new setting
// is a new field here and a new row there.

#include <string>
#include <string_view>
#include <vector>

#include "shell/key_bindings.h"
#include "shell/window_host.h"
#include "play/play_options.h"

// How the game starts when the command line does not say.
enum class StartScreen {
  Program,     // as the program is built: mirkholme full screen, mirkholme-windowed in a window
  FullScreen,
  Windowed,
};

struct Settings {
  StartScreen start = StartScreen::Program;
  PresentScaling scaling = PresentScaling::Whole;
  PresentPath renderer = PresentPath::Automatic;
  int musicVolume = 100;  // 0..100
  int soundVolume = 100;  // 0..100
  bool mute = false;
  // The modern-play settings, as the game reads them.
  PlayOptions play;
  // The keys the player chose (the [keys] part), resolved: every clash gone.
  CKeyBindings keys;
};

// The settings a text gives, starting from the defaults; each line that is
// damaged or unknown adds one problem ("line 4: ...") and changes nothing.
Settings ParseSettings(std::string_view text, std::vector<std::string>& problems);

// One "name = value" line applied to `settings` (a recording's settings);
// false, with the reason in `problem`, when it is damaged or names none.
bool ApplySettingLine(std::string_view line, Settings& settings, std::string& problem);

// The file the game writes where there is none: every setting with what it
// does and its value in `settings`, so that the file reads back as them.
std::string SettingsFileText(const Settings& settings = Settings{});

// "name = value", one a setting in table order: the settings in force. The
// keys are not among them: a recording holds the game's own keys.
std::vector<std::string> DescribeSettings(const Settings& settings);

// Reads the settings file at `path`. When nothing is there (or an empty
// file) and `writeWhenMissing`, the documented file of the defaults is
// written, whole or not at all (its folder made, owner-only). Problems come back as whole lines for standard
// error, each naming the file; a file that cannot be read gives the defaults.
Settings LoadSettings(const std::string& path, bool writeWhenMissing, std::vector<std::string>& problems);
