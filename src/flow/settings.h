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

// --- The settings page's view of the table: each row by its number ---

size_t SettingRows();
// As the file writes them: "music_volume", its note, its value ("fill",
// "50", "true"), and the line "music_volume = 50" (the recording's too).
const char* SettingName(size_t row);
const char* SettingHelp(size_t row);
std::string SettingValue(const Settings& settings, size_t row);
std::string SettingLine(const Settings& settings, size_t row);
// A switch: true or false.
bool SettingIsFlag(size_t row);
// Taken only when the game starts (how frames reach the screen); every other
// setting is in force at once.
bool SettingAtStart(size_t row);
// Row `row` of `settings` one step on (`step` > 0) or back: a switch turns,
// a choice goes round to the next or the one before, a loudness goes to the
// next whole ten within 0 to 100, and with `round` from 100 on to 0 (RET
// goes round every value; east and west stop a loudness at its ends).
void StepSetting(Settings& settings, size_t row, int step, bool round = false);

// --- One setting written into the player's file ---

// `text` (a settings file) with row `row` holding its value in `settings`:
// each line that sets it gets the new value, keeping the name as written,
// the note after '#' and the line end; every other byte stays (the player's
// notes, unknown and damaged lines, the sections after the settings). A
// setting the file does not name is added with its note before the first
// [section], or at the end.
std::string WithSetting(std::string_view text, size_t row, const Settings& settings);
// Writes row `row` of `settings` into the file at `path` at once, as
// WithSetting has it, atomically (a new file beside it, moved over it);
// where no file is, the documented file of `settings` is written. False when
// it cannot be written, or the file there cannot be read (too large, not a
// file): that one is left as it is.
bool StoreSetting(const std::string& path, const Settings& settings, size_t row);

// `text` with the [keys] line of `command` holding its keys in `settings`
// ("north = K, Up"): each line of the row below [keys] gets them, keeping
// the name as written and the note after '#'; every other byte stays. A row
// the file does not name gets its line after the written file's note of its
// own keys ("# north = W, Up"), else at the end of the [keys] part; a file
// without one gets a [keys] part at its end.
std::string WithKeys(std::string_view text, KeyCommand command, const Settings& settings);
// Writes the keys of `command` into the file at `path` as WithKeys has it,
// atomically, as StoreSetting does.
bool StoreKeys(const std::string& path, const Settings& settings, KeyCommand command);

// Reads the settings file at `path`. When nothing is there (or an empty
// file) and `writeWhenMissing`, the documented file of the defaults is
// written, whole or not at all (its folder made, owner-only). Problems come back as whole lines for standard
// error, each naming the file; a file that cannot be read gives the defaults.
Settings LoadSettings(const std::string& path, bool writeWhenMissing, std::vector<std::string>& problems);
