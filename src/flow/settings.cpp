#include "flow/settings.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <utility>

#include "files/files.h"

namespace {

// Far above any settings file a player writes.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
// Counts characters of the line itself; the quotes and the "..." come on top.
constexpr size_t kMaxQuoted = 60;

// Lower-cases a copy, so that names and words match however the player capitalises them. The cast
// matters: tolower is undefined for negative values, which a plain char above 127 can be.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a view into the caller's text, not a copy, so that text must outlive the result. '\r'
// counts as blank, which lets files with "\r\n" line ends read correctly. '\n' does not:
// ParseSettings has already split on it.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A line as the report quotes it: printable, and short.
std::string Quoted(std::string_view line) {
  std::string out = "\"";
  for (size_t i = 0; i < line.size() && i < kMaxQuoted; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    out += c >= 32 && c < 127 ? char(c) : '?';
  }
  if (line.size() > kMaxQuoted) out += "...";
  return out + "\"";
}

// Takes four spellings of each state in any case. Anything else, an empty value included, returns
// false and leaves `into` alone, which ParseLine relies on when it reports the value that stays.
bool ReadFlag(std::string_view value, bool& into) {
  const std::string v = Lower(value);
  if (v == "true" || v == "yes" || v == "on" || v == "1") {
    into = true;
    return true;
  }
  if (v == "false" || v == "no" || v == "off" || v == "0") {
    into = false;
    return true;
  }
  return false;
}

bool ReadPercent(std::string_view value, int& into) {
  // Three digits at most keep n at 999 or below, so the sum cannot overflow. "007" reads as 7,
  // while "0100" is refused for its length though it means 100.
  if (value.empty() || value.size() > 3) return false;
  int n = 0;
  for (char c : value) {
    // Signs, spaces inside the number, decimal points and a trailing "%" all end here.
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > 100) return false;
  // Stored only after every check has passed, so a refused value such as "101" changes nothing.
  into = n;
  return true;
}

// Ties an enum value to its word in the file. Words must be lower case, because ReadChoice
// compares them with a lowered value.
template <typename Value>
struct ChoiceName {
  Value value;
  const char* name;
};

template <typename Value, size_t N>
bool ReadChoice(std::string_view value, const ChoiceName<Value> (&names)[N], Value& into) {
  const std::string v = Lower(value);
  for (const ChoiceName<Value>& c : names) {
    if (v == c.name) {
      into = c.value;
      return true;
    }
  }
  return false;
}

// The reverse of ReadChoice. A value missing from the table is written as the first entry, so a
// new enum value needs its own entry to survive being written and read back.
template <typename Value, size_t N>
std::string ChoiceText(const ChoiceName<Value> (&names)[N], Value value) {
  for (const ChoiceName<Value>& c : names)
    if (c.value == value) return c.name;
  return names[0].name;
}

constexpr ChoiceName<StartScreen> kStartNames[] = {
    {StartScreen::Program, "program"},
    {StartScreen::FullScreen, "fullscreen"},
    {StartScreen::Windowed, "windowed"},
};
constexpr ChoiceName<PresentScaling> kScalingNames[] = {
    {PresentScaling::Whole, "whole"},
    {PresentScaling::Fill, "fill"},
};
constexpr ChoiceName<PresentPath> kRendererNames[] = {
    {PresentPath::Automatic, "auto"},
    {PresentPath::Accelerated, "accelerated"},
    {PresentPath::Framebuffer, "software"},
};

// Value number `i` of a setting as the file writes it, in the order the
// settings page goes through them; null past the last.
using ValueWord = const char* (*)(size_t i);
const char* FlagWord(size_t i) { return i == 0 ? "false" : i == 1 ? "true" : nullptr; }
template <typename Value, size_t N>
const char* ChoiceWord(const ChoiceName<Value> (&names)[N], size_t i) {
  return i < N ? names[i].name : nullptr;
}
// How far a loudness moves a step on the settings page.
constexpr int kPercentStep = 10;

// One setting: its name in the file, the comment written above it, what its
// value may be (for the report), how the value is read and written, the
// values the settings page goes through (null: a loudness, 0 to 100), and
// whether the game takes it only when it starts.
struct SettingRow {
  const char* name;
  const char* help;
  const char* takes;
  bool (*read)(std::string_view value, Settings& into);
  std::string (*write)(const Settings& from);
  ValueWord values = FlagWord;
  bool atStart = false;
};

// The field is a template argument rather than a parameter: a lambda that captures nothing can
// still use it, and only such a lambda converts to the function pointers in SettingRow.
template <bool Settings::*Field>
constexpr SettingRow FlagRow(const char* name, const char* help) {
  return {name, help, "true or false",
          [](std::string_view v, Settings& s) { return ReadFlag(v, s.*Field); },
          [](const Settings& s) { return std::string(s.*Field ? "true" : "false"); }};
}

template <bool PlayOptions::*Field>
constexpr SettingRow PlayFlagRow(const char* name, const char* help) {
  return {name, help, "true or false",
          [](std::string_view v, Settings& s) { return ReadFlag(v, s.play.*Field); },
          [](const Settings& s) { return std::string(s.play.*Field ? "true" : "false"); }};
}

template <int Settings::*Field>
constexpr SettingRow PercentRow(const char* name, const char* help) {
  return {name, help, "a whole number from 0 to 100",
          [](std::string_view v, Settings& s) { return ReadPercent(v, s.*Field); },
          [](const Settings& s) { return std::to_string(s.*Field); }, nullptr};
}

const SettingRow kSettings[] = {
    {"start",
     "How the game starts: program (mirkholme full screen, mirkholme-windowed\n"
     "in a window), fullscreen, or windowed. --fullscreen and --windowed on the\n"
     "command line come first. F11 or Alt+Enter switches while playing.",
     "program, fullscreen or windowed",
     [](std::string_view v, Settings& s) { return ReadChoice(v, kStartNames, s.start); },
     [](const Settings& s) { return ChoiceText(kStartNames, s.start); },
     [](size_t i) { return ChoiceWord(kStartNames, i); }},
    {"scaling",
     "How the 640x480 picture is enlarged: whole (by whole numbers only: crisp,\n"
     "even pixels, with black borders where the screen is larger) or fill (as\n"
     "large as the window or the screen allows, keeping its shape; the pixels\n"
     "stay even, each edge softened by one screen pixel at most).",
     "whole or fill",
     [](std::string_view v, Settings& s) { return ReadChoice(v, kScalingNames, s.scaling); },
     [](const Settings& s) { return ChoiceText(kScalingNames, s.scaling); },
     [](size_t i) { return ChoiceWord(kScalingNames, i); }},
    {"renderer",
     "How frames reach the screen, which changes only what it costs: auto (the\n"
     "graphics card, or plain copies into the window where the graphics driver\n"
     "draws in software anyway, as in virtual machines), accelerated (always the\n"
     "graphics driver), or software (always plain copies).",
     "auto, accelerated or software",
     [](std::string_view v, Settings& s) { return ReadChoice(v, kRendererNames, s.renderer); },
     [](const Settings& s) { return ChoiceText(kRendererNames, s.renderer); },
     [](size_t i) { return ChoiceWord(kRendererNames, i); }, true},
    PercentRow<&Settings::musicVolume>("music_volume",
                                       "Loudness of the title music, from 0 (silent) to 100 (full); 50 sounds\n"
                                       "about half as loud."),
    PercentRow<&Settings::soundVolume>("sound_volume", "Loudness of every other sound, from 0 (silent) to 100 (full)."),
    FlagRow<&Settings::mute>("mute", "true: neither music nor sound is heard."),
    // The modern-play settings: false is the game as it was written.
    PlayFlagRow<&PlayOptions::patient>(
        "patient",
        "true: the game waits for you. As written, after five seconds without a\n"
        "key it takes a stay turn, or answers the open question with S (STAY at\n"
        "a stairway, LEAVE IT at a treasure); true turns that off. The message\n"
        "window still clears to -> after a second and a half."),
    PlayFlagRow<&PlayOptions::typeAhead>(
        "type_ahead",
        "true: keys pressed while the game holds a picture (0.8 s after a step,\n"
        "1.5 s after an answer) or shows the teleport sparkle are kept, in order,\n"
        "and taken one by one afterwards; those still kept when play ends (a\n"
        "death, a save) go with it. false: they are lost, or only the last one\n"
        "counts."),
    PlayFlagRow<&PlayOptions::skipPauses>(
        "skip_pauses",
        "true: a key ends the picture being held at once and is then taken as\n"
        "the next key; it also ends the teleport sparkle (about 23 s)."),
    PlayFlagRow<&PlayOptions::holdStatRoll>(
        "hold_stat_roll",
        "true: the rolled stats stay until you press a key (RET keeps them, any\n"
        "other key rolls again). false: they are rolled again every six seconds."),
    PlayFlagRow<&PlayOptions::automap>(
        "automap",
        "true: the game keeps a map of the cells each hero has seen, level by\n"
        "level, in <NAME>.map beside the character, and M in play shows the map\n"
        "of the level you are on (any key goes back). false: M does nothing and\n"
        "no map is kept."),
    PlayFlagRow<&PlayOptions::saveOnClose>(
        "save_on_close",
        "true: closing the window in play saves the hero first, as F1 and YES\n"
        "would, and then the game ends; during a fight or an open question the\n"
        "close waits until it is over. false: closing ends the game at once, and\n"
        "what happened since the last save is lost."),
};

constexpr const char* kFileHeader =
    "# Mirkholme settings, read once when the game starts.\n"
    "#\n"
    "# One setting a line, \"name = value\"; a line that starts with # is a note.\n"
    "# A line the game cannot use is named on standard error and its setting\n"
    "# keeps its default. Delete this file to have it written anew with the\n"
    "# defaults. The first settings change how the game looks and sounds; the\n"
    "# next four change only how it waits for you, and with all four false it\n"
    "# plays exactly as it was written; the last two add a map of where you\n"
    "# have been and a save when the window is closed. Each recording keeps the\n"
    "# settings it was played with, so a replay plays as the run did.\n";

constexpr const char* kKeysHeader =
    "\n[keys]\n"
    "# The keys you choose: each command and each answer to a question takes\n"
    "# one or more keys by name, \"north = W, Up\" (up to four). The names: A to\n"
    "# Z, 0 to 9, Up, Down, Left, Right, Enter, Esc, Backspace, Space, F1 to F12,\n"
    "# Keypad0 to Keypad9, Keypad+, Keypad-, = and -; full_screen also takes a\n"
    "# key with Alt (Alt+Enter). A key you give a command does what its own\n"
    "# key did, wherever that is taken; a key you take away does nothing there.\n"
    "# The letters and digits of a name and the digits of a number never move.\n"
    "# A key that two rows would share where both are taken, or a name the game\n"
    "# does not know, is named on standard error and that row keeps its own\n"
    "# keys. The help picture shows the keys you chose, and a recording holds\n"
    "# the game's own keys, so it replays the same with any keys. A setting's\n"
    "# line below [keys] is still that setting; start is the setting with\n"
    "# program, fullscreen or windowed, and the title's START key otherwise.\n"
    "# The lines below are the game's own keys: remove the # of a line and\n"
    "# change its keys.\n";

// The group a row is listed under in the [keys] part.
const char* KeyGroupWords(const KeyBinding& row) {
  if (row.places & KEY_IN_QUESTION) return "Answers (the README's key table says which question takes which):";
  if (row.places & (KEY_IN_PLAY | KEY_IN_DIRECTION)) return "Exploring:";
  return "The title, the menus, the window:";
}

// Returns a pointer into the static table, valid for the whole run, or null for an unknown name.
const SettingRow* FindSetting(const std::string& name) {
  for (const SettingRow& row : kSettings)
    if (name == row.name) return &row;
  return nullptr;
}

// Where the lines of the file belong: the settings, the [keys] part, or a
// part the game does not know.
enum class Part { Settings, Keys, Unknown };

// A "[name]" line: the part it opens; false when the line is none.
bool PartLine(std::string_view line, Part& part) {
  if (line.empty() || line.front() != '[') return false;
  const size_t close = line.find(']');
  const std::string name = Lower(Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
  part = name == "keys" ? Part::Keys : Part::Unknown;
  return true;
}

// A line of the [keys] part, kept for ChooseKeys.
void KeyPartLine(std::string_view raw, int number, std::vector<KeyLine>& lines, std::vector<std::string>& problems) {
  std::string_view line = Trim(raw);
  if (line.empty() || line.front() == '#' || line.front() == ';') return;
  const size_t equals = line.find('=');
  // '=' is a key's name too: the first one after a name divides the line.
  if (equals == std::string_view::npos || equals == 0) {
    problems.push_back("line " + std::to_string(number) + ": " + Quoted(line) + ": not \"name = keys\", left out");
    return;
  }
  KeyLine key;
  key.number = number;
  key.text = std::string(line);
  key.name = std::string(Trim(line.substr(0, equals)));
  std::string_view value = line.substr(equals + 1);
  value = Trim(value.substr(0, value.find('#')));
  key.value = std::string(value);
  lines.push_back(key);
}

// A "name = value" line's name, lower case, and its value without a note;
// false for a note, a blank line or one without a name and '='.
bool NamedLine(std::string_view raw, std::string& name, std::string_view& value) {
  const std::string_view line = Trim(raw);
  if (line.empty() || line.front() == '#' || line.front() == ';') return false;
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  name = Lower(Trim(line.substr(0, equals)));
  value = line.substr(equals + 1);
  value = Trim(value.substr(0, value.find('#')));
  return true;
}

// A setting's line below [keys] (where a setting added at the end of the
// written file lands) is still the setting's: a name that is a setting and
// no key row is the setting; one that is both (start) is the setting when
// its value is one of the setting's, which no key is called, and else the
// row's keys.
bool SettingBelowKeys(std::string_view raw) {
  std::string name;
  std::string_view value;
  if (!NamedLine(raw, name, value)) return false;
  const SettingRow* row = FindSetting(name);
  if (row == nullptr) return false;
  if (BindingNamed(name) == nullptr) return true;
  Settings probe;
  return row->read(value, probe);
}

// The setting of a line below [keys] whose name is a setting's and a key
// row's both; null for any other line.
const SettingRow* SettingAndKeyRow(std::string_view raw) {
  std::string name;
  std::string_view value;
  if (!NamedLine(raw, name, value) || BindingNamed(name) == nullptr) return nullptr;
  return FindSetting(name);
}

// Handles one line without its '\n'. Blank lines and notes pass silently; any other line either
// sets one field or adds exactly one problem. When a name occurs twice, the later usable line
// wins.
void ParseLine(std::string_view raw, int number, Settings& settings, std::vector<std::string>& problems) {
  std::string_view line = Trim(raw);
  if (line.empty() || line.front() == '#' || line.front() == ';') return;
  const std::string where = "line " + std::to_string(number) + ": " + Quoted(line) + ": ";
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    problems.push_back(where + "not \"name = value\", left out");
    return;
  }
  // Split at the first '=', so any further one belongs to the value. "Mute = Yes # quiet" gives
  // the name "mute" and the value "Yes".
  const std::string name = Lower(Trim(line.substr(0, equals)));
  std::string_view value = line.substr(equals + 1);
  // No value holds a '#': what follows one is a note.
  value = Trim(value.substr(0, value.find('#')));
  const SettingRow* row = FindSetting(name);
  if (row == nullptr) {
    problems.push_back(where + "no such setting, left out");
    return;
  }
  if (!row->read(value, settings)) {
    // Writes out the value in force, which is the default unless an earlier line set it:
    // "music_volume = 40" followed by "music_volume = loud" reports that it stays 40.
    problems.push_back(where + row->name + " takes " + row->takes + "; it stays " + row->write(settings));
  }
}

}  // namespace

Settings ParseSettings(std::string_view text, std::vector<std::string>& problems) {
  Settings settings;
  std::vector<KeyLine> keyLines;
  // The [keys] lines of a name both a setting's and a row's, taken as keys.
  std::vector<std::pair<int, const SettingRow*>> bothNames;
  Part part = Part::Settings;
  // A byte order mark from an editor is no part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    ++number;
    if (PartLine(Trim(line), part)) {
      if (part == Part::Unknown) {
        problems.push_back("line " + std::to_string(number) + ": " + Quoted(Trim(line)) +
                           ": no such part, its lines left out");
      }
    } else if (part == Part::Settings) {
      ParseLine(line, number, settings, problems);
    } else if (part == Part::Keys && SettingBelowKeys(line)) {
      ParseLine(line, number, settings, problems);
    } else if (part == Part::Keys) {
      if (const SettingRow* row = SettingAndKeyRow(line)) bothNames.emplace_back(number, row);
      KeyPartLine(line, number, keyLines, problems);
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  const size_t before = problems.size();
  settings.keys = ChooseKeys(keyLines, problems);
  // A key line that may have meant the setting of its name says what the
  // setting takes too.
  for (size_t i = before; i < problems.size(); ++i) {
    for (const auto& [n, row] : bothNames)
      if (problems[i].rfind("line " + std::to_string(n) + ": ", 0) == 0)
        problems[i] += std::string(" (the setting ") + row->name + " takes " + row->takes + ")";
  }
  return settings;
}

bool ApplySettingLine(std::string_view line, Settings& settings, std::string& problem) {
  std::vector<std::string> problems;
  const std::string_view text = Trim(line);
  // ParseLine skips such lines without a problem, which would count as success below; here a line
  // must really set something.
  if (text.empty() || text.front() == '#' || text.front() == ';') {
    problem = "not \"name = value\"";
    return false;
  }
  ParseLine(text, 1, settings, problems);
  if (problems.empty()) return true;
  problem = problems[0];
  return false;
}

std::string SettingsFileText(const Settings& settings) {
  std::string text = kFileHeader;
  for (const SettingRow& row : kSettings) {
    text += "\n# ";
    for (const char* c = row.help; *c != '\0'; ++c) text += *c == '\n' ? std::string("\n# ") : std::string(1, *c);
    text += std::string("\n") + row.name + " = " + row.write(settings) + "\n";
  }
  text += kKeysHeader;
  // The game's own keys as notes, the keys chosen as lines.
  const char* group = nullptr;
  for (const KeyBinding& row : kKeyBindings) {
    const char* rowGroup = KeyGroupWords(row);
    if (rowGroup != group) {
      text += std::string("#\n# ") + rowGroup + "\n";
      group = rowGroup;
    }
    text += (settings.keys.Changed(row.command) ? "" : "# ") + settings.keys.Line(row.command) + "\n";
  }
  return text;
}

std::vector<std::string> DescribeSettings(const Settings& settings) {
  std::vector<std::string> lines;
  for (const SettingRow& row : kSettings) lines.push_back(std::string(row.name) + " = " + row.write(settings));
  return lines;
}

Settings LoadSettings(const std::string& path, bool writeWhenMissing, std::vector<std::string>& problems) {
  std::string bytes;
  const files::ReadStatus status = files::ReadWholeFile(path, kMaxSettingsBytes, bytes);
  if (status == files::ReadStatus::Missing) {
    // Another start may write it at the same moment: theirs is as good.
    if (writeWhenMissing &&
        !(files::MakeFolders(files::ParentFolder(path), true) && files::WriteNewFile(path, SettingsFileText())) &&
        !files::IsFile(path)) {
      problems.push_back(path + ": cannot be written; the defaults are used");
    }
    return Settings{};
  }
  if (status != files::ReadStatus::Ok) {
    problems.push_back(path + ": " + files::Describe(status) + "; the defaults are used");
    return Settings{};
  }
  if (bytes.empty() && writeWhenMissing) {
    // No setting in it: what a write cut off by an earlier version left.
    // Written anew, so that the player finds every setting explained.
    if (!files::ReplaceFile(path, SettingsFileText())) {
      problems.push_back(path + ": empty, and cannot be written; the defaults are used");
    }
    return Settings{};
  }
  std::vector<std::string> lines;
  const Settings settings = ParseSettings(bytes, lines);
  for (const std::string& line : lines) problems.push_back(path + ": " + line);
  return settings;
}

// --- The settings page's view of the table ---

size_t SettingRows() { return std::size(kSettings); }

const char* SettingName(size_t row) { return kSettings[row].name; }

const char* SettingHelp(size_t row) { return kSettings[row].help; }

std::string SettingValue(const Settings& settings, size_t row) { return kSettings[row].write(settings); }

bool SettingIsFlag(size_t row) { return kSettings[row].values == FlagWord; }

bool SettingAtStart(size_t row) { return kSettings[row].atStart; }

std::string SettingLine(const Settings& settings, size_t row) {
  return std::string(kSettings[row].name) + " = " + kSettings[row].write(settings);
}

void StepSetting(Settings& settings, size_t row, int step, bool round) {
  const SettingRow& r = kSettings[row];
  const std::string now = r.write(settings);
  if (r.values == nullptr) {
    // A loudness: to the next whole ten that way, within 0..100.
    int value = 0;
    ReadPercent(now, value);
    if (round && step > 0 && value == 100) {
      value = 0;
    } else if (round && step < 0 && value == 0) {
      value = 100;
    } else {
      value = step > 0 ? (value / kPercentStep + 1) * kPercentStep
                       : ((value + kPercentStep - 1) / kPercentStep - 1) * kPercentStep;
    }
    r.read(std::to_string(std::clamp(value, 0, 100)), settings);
    return;
  }
  size_t count = 0;
  size_t at = 0;
  while (r.values(count) != nullptr) {
    if (now == r.values(count)) at = count;
    ++count;
  }
  // Round and round, either way.
  const size_t next = (at + count + (step > 0 ? 1 : count - 1)) % count;
  r.read(r.values(next), settings);
}

namespace {

// One line of a settings file without its '\n': the text, and the '\r' of
// a file written with Windows line ends.
struct FileLine {
  std::string_view body;
  bool cr = false;
};

std::vector<FileLine> SplitLines(std::string_view text) {
  std::vector<FileLine> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    FileLine line{text.substr(0, end)};
    if (!line.body.empty() && line.body.back() == '\r') {
      line.body.remove_suffix(1);
      line.cr = true;
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

std::string WithSetting(std::string_view text, size_t row, const Settings& settings) {
  const SettingRow& r = kSettings[row];
  const std::string value = r.write(settings);
  const bool endsInNewline = !text.empty() && text.back() == '\n';
  std::vector<FileLine> lines = SplitLines(text);
  const bool crlf = !lines.empty() && lines.front().cr;
  std::string out;
  bool found = false;
  Part part = Part::Settings;
  size_t insertAt = std::string::npos;  // where a missing setting goes: before the first section
  for (size_t i = 0; i < lines.size(); ++i) {
    const FileLine& line = lines[i];
    // An editor's byte order mark is no part of the first line's name.
    std::string_view named = line.body;
    if (i == 0 && named.substr(0, 3) == "\xEF\xBB\xBF") named.remove_prefix(3);
    if (PartLine(Trim(named), part) && insertAt == std::string::npos) insertAt = out.size();
    std::string body(line.body);
    // The lines the game reads as this setting, in the settings or below [keys].
    std::string name;
    std::string_view was;
    const bool its = (part == Part::Settings || (part == Part::Keys && SettingBelowKeys(named))) &&
                     NamedLine(named, name, was) && name == r.name;
    if (its) {
      // The name as the player wrote it, the new value, the player's note.
      const size_t equals = line.body.find('=');
      const std::string_view rest = line.body.substr(equals + 1);
      const size_t note = rest.find('#');
      body = std::string(line.body.substr(0, equals + 1)) + " " + value;
      if (note != std::string_view::npos) body += " " + std::string(rest.substr(note));
      found = true;
    }
    out += body;
    if (line.cr) out += '\r';
    if (i + 1 < lines.size() || endsInNewline) out += '\n';
  }
  if (found) return out;
  // Not in the file yet: with its note, as the written file has it.
  const std::string newline = crlf ? "\r\n" : "\n";
  std::string added = newline + "# ";
  for (const char* c = r.help; *c != '\0'; ++c) added += *c == '\n' ? newline + "# " : std::string(1, *c);
  added += newline + r.name + " = " + value + newline;
  if (insertAt == std::string::npos) {
    if (!out.empty() && out.back() != '\n') out += newline;
    return out + added;
  }
  return out.substr(0, insertAt) + added + newline + out.substr(insertAt);
}

std::string WithKeys(std::string_view text, KeyCommand command, const Settings& settings) {
  const KeyBinding& row = BindingOf(command);
  const std::string line = settings.keys.Line(command);
  const std::string keys = line.substr(std::string_view(row.name).size() + 3);  // after "north = "
  const std::string own = "# " + CKeyBindings().Line(command);
  const bool endsInNewline = !text.empty() && text.back() == '\n';
  const std::vector<FileLine> lines = SplitLines(text);
  const bool crlf = !lines.empty() && lines.front().cr;
  const std::string newline = crlf ? "\r\n" : "\n";
  std::string out;
  bool found = false;
  int keysParts = 0;                    // the [keys] parts seen so far
  size_t afterOwn = std::string::npos;  // where a new line goes: after its row's note,
  size_t afterLast = 0;                 // or after the first [keys] part's last line not blank
  Part part = Part::Settings;
  for (size_t i = 0; i < lines.size(); ++i) {
    const FileLine& fileLine = lines[i];
    std::string_view named = fileLine.body;
    if (i == 0 && named.substr(0, 3) == "\xEF\xBB\xBF") named.remove_prefix(3);
    if (PartLine(Trim(named), part) && part == Part::Keys) ++keysParts;
    std::string body(fileLine.body);
    std::string name;
    std::string_view value;
    if (part == Part::Keys && !SettingBelowKeys(named) && NamedLine(named, name, value) && name == row.name) {
      // The name as the player wrote it, the keys, the player's note.
      const size_t equals = fileLine.body.find('=');
      const std::string_view rest = fileLine.body.substr(equals + 1);
      const size_t note = rest.find('#');
      body = std::string(fileLine.body.substr(0, equals + 1)) + " " + keys;
      if (note != std::string_view::npos) body += " " + std::string(rest.substr(note));
      found = true;
    }
    out += body;
    if (fileLine.cr) out += '\r';
    if (i + 1 < lines.size() || endsInNewline) out += '\n';
    if (part == Part::Keys && keysParts == 1) {
      if (!Trim(named).empty()) afterLast = out.size();
      if (afterOwn == std::string::npos && Trim(named) == own) afterOwn = out.size();
    }
  }
  if (found) return out;
  if (!out.empty() && out.back() != '\n') {
    const bool last = afterLast == out.size();
    out += newline;
    if (last) afterLast = out.size();
  }
  if (keysParts == 0) return out + newline + "[keys]" + newline + line + newline;
  const size_t at = afterOwn != std::string::npos && out[afterOwn - 1] == '\n' ? afterOwn : afterLast;
  return out.substr(0, at) + line + newline + out.substr(at);
}

namespace {

// `path` holding what `change` makes of it, atomically; the documented file
// of `settings` where none is.
template <typename Change>
bool StoreChange(const std::string& path, const Settings& settings, Change change) {
  std::string bytes;
  const files::ReadStatus status = files::ReadWholeFile(path, kMaxSettingsBytes, bytes);
  if (status == files::ReadStatus::Missing) {
    return files::MakeFolders(files::ParentFolder(path), true) && files::ReplaceFile(path, SettingsFileText(settings));
  }
  // What cannot be read is not written over: the player's file stays as it is.
  if (status != files::ReadStatus::Ok) return false;
  return files::ReplaceFile(path, change(bytes));
}

}  // namespace

bool StoreSetting(const std::string& path, const Settings& settings, size_t row) {
  return StoreChange(path, settings, [&](const std::string& bytes) { return WithSetting(bytes, row, settings); });
}

bool StoreKeys(const std::string& path, const Settings& settings, KeyCommand command) {
  return StoreChange(path, settings, [&](const std::string& bytes) { return WithKeys(bytes, command, settings); });
}
