/*
 * Runs one scrolling list in which the settings come first and the key bindings after them, so a
 * single row index serves both tables. Key() turns a pressed key into an outcome: it moves the
 * choice, steps a value in the caller's Settings, or starts a question whose answer the next call
 * hands to KeyAsked(). Nothing is saved here: after Changed the caller can read ChangedRow() and
 * report the result through NoteStored(). Note() and Draw() build their text from that state
 * without changing it, and Open() puts it back to the first row.
 */
#include "flow/settings_page.h"

#include <algorithm>
#include <vector>

#include "shell/display_kit.h"
#include "shell/key_bindings.h"
#include "shell/key_table.h"
#include "shell/keys.h"

namespace {

constexpr int kColumns = LOGICAL_WIDTH / FONT_CELL;  // 40
constexpr int kListTop = 2;                          // rows of 16 pixels
constexpr size_t kListRows = 13;
// The list fills text rows 2 to 14, which leaves rows 1 and 15 for the marks that more rows lie
// above or below; a longer list would run into the help text.
constexpr int kHelpTop = 16;
constexpr size_t kHelpRows = 8;
constexpr int kNoteRow = 25;  // and the row below it
constexpr int kKeysRow = 27;

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// "music_volume" as the page writes it: "MUSIC VOLUME".
std::string Words(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return Upper(name);
}

// `text` in lines of at most kColumns characters, broken between words and
// at each '\n'.
std::vector<std::string> Wrapped(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string word = text.substr(at, end - at);
    // Two separators in a row give an empty word, which is skipped, so double spaces shrink to one
    // and blank lines disappear.
    if (!word.empty()) {
      if (!line.empty() && line.size() + 1 + word.size() > size_t(kColumns)) {
        lines.push_back(line);
        line.clear();
      }
      // A word longer than a whole line is cut to 40 characters; the rest of it is not carried
      // over.
      line += (line.empty() ? "" : " ") + word.substr(0, size_t(kColumns));
    }
    // A new line where the text asks for one.
    if (end < text.size() && text[end] == '\n' && !line.empty()) {
      lines.push_back(line);
      line.clear();
    }
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A row as the page draws it: the label, then the value against the right
// edge.
std::string RowText(const std::string& label, const std::string& value) {
  std::string text = " " + label;
  const size_t width = size_t(kColumns) - 1;
  // The label gives way to the value, with one space kept between them. A 30-character label makes
  // 31 with its leading space; beside a value of 10 that needs 42 of 39, so it is cut to 28,
  // padded to 29, and the value ends the row at 39.
  if (text.size() + 1 + value.size() > width) text.resize(width - std::min(width, value.size() + 1));
  text.resize(width - value.size(), ' ');
  return text + value;
}

// In the inverted font a gap between words is its empty light cell.
std::string Lit(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '\'');
  return text;
}

// For key rows only: with a smaller index the unsigned subtraction would wrap. If there are 10
// settings, row 12 is entry 2 of the key table.
const KeyBinding& Binding(size_t i) { return kKeyBindings[i - SettingRows()]; }

}  // namespace

size_t CSettingsPage::Rows() const { return SettingRows() + std::size(kKeyBindings); }

void CSettingsPage::Open() {
  chosen = 0;
  top = 0;
  stored = Stored::Nothing;
  asking = false;
  said.clear();
}

KeyCommand CSettingsPage::KeyCommandOf(size_t i) const { return Binding(i).command; }

namespace {

// "STRENGTH POTION'S": a row's name as the page says it.
std::string Owner(KeyCommand command) { return Words(BindingOf(command).name) + "'S"; }

}  // namespace

CSettingsPage::Outcome CSettingsPage::KeyAsked(uint32_t key, Settings& settings) {
  // Cleared before any return, so the question takes one key whatever comes of it.
  asking = false;
  const KeyCommand command = Binding(chosen).command;
  // A working copy: the settings given stay untouched until the new keys have passed every check
  // below.
  BoundKeys keys = settings.keys.KeysOf(command);
  if (key == KEY_ESCAPE) {
    said = "NOT CHANGED";
    return Outcome::Moved;
  }
  if (key == KEY_BACKSPACE) {
    keys = CKeyBindings::DefaultKeysOf(command);
  } else if (KeyByName(KeyName(key)) != key || (key & KEY_WITH_ALT)) {
    // A key settings.ini has no name for.
    said = "NO KEY A SETTINGS FILE NAMES;\nNOT CHANGED";
    return Outcome::Moved;
  } else if (keys.Holds(key)) {
    said = Upper(KeyName(key)) + " IS " + Owner(command) + " KEY ALREADY";
    return Outcome::Moved;
  } else {
    // Only the first key is replaced; the row's other keys stay, so A or B with C pressed becomes
    // C or B.
    keys.keys[0] = key;
  }
  // Backspace on a row that already has its default keys ends here, without reporting a change.
  if (keys == settings.keys.KeysOf(command)) {
    said = Words(BindingOf(command).name) + " HAS THE GAME'S OWN KEYS";
    return Outcome::Moved;
  }
  // The clash check needs the whole set of bindings with the new keys in place, so it runs on a
  // copy that is dropped if refused.
  CKeyBindings tried = settings.keys;
  tried.Bind(command, keys);
  CKeyBindings::Clash clash{};
  if (tried.FindClash(clash)) {
    // The clash names two commands and ours may be either. If both are ours, `other` equals
    // `command` and the message says the key is typed as itself.
    const KeyCommand other = clash.first == command ? clash.second : clash.first;
    said = Upper(KeyName(clash.key)) + " IS " +
           (other == command ? std::string("TYPED AS ITSELF") : Owner(other) + " KEY TOO") + " IN " +
           Upper(clash.where) + ";\nNOT CHANGED";
    return Outcome::Moved;
  }
  settings.keys = tried;
  changed = chosen;
  return Outcome::Changed;
}

CSettingsPage::Outcome CSettingsPage::Key(uint32_t key, Settings& settings) {
  // While a key is asked for, this comes before any lookup, so that movement keys can be chosen
  // too instead of moving the list.
  if (asking) return KeyAsked(key, settings);
  const KeyBinding* row = BindingOfKey(key, KEY_IN_SETTINGS);
  // RET is the next value, round and round.
  const KeyCommand command = row ? row->command : key == KEY_RETURN ? KeyCommand::East : KeyCommand::Stay;
  switch (command) {
    case KeyCommand::LeaveSettings:
      return Outcome::Leave;
    case KeyCommand::North:
    case KeyCommand::South: {
      const size_t was = chosen;
      if (command == KeyCommand::North && chosen > 0) --chosen;
      if (command == KeyCommand::South && chosen + 1 < Rows()) ++chosen;
      if (chosen == was) return Outcome::Nothing;
      // Scrolls just far enough to keep the chosen row among the 13 shown. Choosing row 13 with
      // top 0 gives a lower bound of 14 - 13 = 1, so top becomes 1; going up to row 3 with top 4
      // pulls top to 3. The inner min keeps the unsigned subtraction from going below zero.
      top = std::clamp(top, chosen + 1 - std::min(chosen + 1, kListRows), chosen);
      stored = Stored::Nothing;
      said.clear();
      return Outcome::Moved;
    }
    case KeyCommand::East:
    case KeyCommand::West: {
      if (!IsSetting(chosen)) {
        // East and west have no meaning on a key row, and the full-screen row takes no question.
        if (key != KEY_RETURN || Binding(chosen).command == KeyCommand::FullScreen) return Outcome::Nothing;
        asking = true;
        stored = Stored::Nothing;
        said.clear();
        return Outcome::Moved;
      }
      // The value's text before and after the step is what tells whether anything changed.
      const std::string was = SettingValue(settings, chosen);
      StepSetting(settings, chosen, command == KeyCommand::East ? 1 : -1, key == KEY_RETURN);
      // A loudness at its end: nothing to write.
      if (SettingValue(settings, chosen) == was) return Outcome::Nothing;
      changed = chosen;
      return Outcome::Changed;
    }
    default:
      return Outcome::Nothing;
  }
}

std::string CSettingsPage::Label(size_t i) const {
  return Words(IsSetting(i) ? SettingName(i) : Binding(i).name);
}

namespace {

// A row's keys in force (the player's, from the [keys] part), as the table
// spells them.
std::string KeysText(const BoundKeys& keys) {
  std::string text;
  for (uint32_t key : keys.keys) {
    // A zero ends the row's keys, so any key stored after one would not be shown.
    if (key == 0) break;
    text += (text.empty() ? "" : " OR ") + KeyName(key);
  }
  return text;
}

}  // namespace

std::string CSettingsPage::Value(size_t i, const Settings& settings) const {
  if (!IsSetting(i)) return Upper(KeysText(settings.keys.KeysOf(Binding(i).command)));
  const std::string value = SettingValue(settings, i);
  if (SettingIsFlag(i)) return value == "true" ? "ON" : "OFF";
  return Upper(value);
}

std::string CSettingsPage::Note() const {
  // The order decides what wins: an open question, then the answer to the last key asked for, then
  // the hint for an unchanged key row, and last the state of the file.
  if (asking) return "PRESS A KEY FOR " + Words(Binding(chosen).name);
  if (!said.empty()) return said;
  const bool atStart = IsSetting(chosen) && SettingAtStart(chosen);
  if (!IsSetting(chosen) && stored == Stored::Nothing) {
    return Binding(chosen).command == KeyCommand::FullScreen ? "THE WINDOW'S KEYS: SETTINGS.INI [KEYS]"
                                                              : "<RET> TO CHOOSE A KEY";
  }
  switch (stored) {
    case Stored::Written:
      return atStart ? "WRITTEN; TAKEN WHEN THE GAME STARTS" : "IN FORCE, WRITTEN TO SETTINGS.INI";
    case Stored::NotWritten:
      return "IN FORCE; SETTINGS.INI NOT WRITTEN";
    // Only settings get this far with nothing stored; key rows have returned their hint above.
    case Stored::Nothing:
      break;
  }
  return atStart ? "TAKEN WHEN THE GAME STARTS" : "";
}

void CSettingsPage::Draw(CSurface& screen, const CBitmapFont& plain, const CBitmapFont& invert,
                         const Settings& settings) const {
  screen.FillRect(nullptr, 0);
  screen.DrawText(0, 0, "SETTINGS", plain);
  for (size_t i = top; i < std::min(Rows(), top + kListRows); ++i) {
    const int y = FONT_CELL * (kListTop + int(i - top));
    const std::string text = RowText(Label(i), Value(i, settings));
    if (i == chosen) {
      screen.DrawText(0, y, Lit(text).c_str(), invert);
    } else {
      screen.DrawText(0, y, text.c_str(), plain);
    }
  }
  // Rows above or below the screen.
  if (top > 0) screen.DrawText(FONT_CELL * (kColumns - 1), FONT_CELL * (kListTop - 1), "^", plain);
  if (top + kListRows < Rows()) screen.DrawText(FONT_CELL * (kColumns - 1), FONT_CELL * (kListTop + int(kListRows)), "v", plain);
  const std::vector<std::string> help =
      Wrapped(Upper(IsSetting(chosen) ? SettingHelp(chosen) : Binding(chosen).readme));
  for (size_t i = 0; i < std::min(help.size(), kHelpRows); ++i)
    screen.DrawText(0, FONT_CELL * (kHelpTop + int(i)), help[i].c_str(), plain);
  const std::vector<std::string> note = Wrapped(Note());
  for (size_t i = 0; i < std::min(note.size(), size_t(2)); ++i)
    screen.DrawText(0, FONT_CELL * (kNoteRow + int(i)), note[i].c_str(), plain);
  if (asking) {
    screen.DrawText(0, FONT_CELL * kKeysRow, "<ESC> AS IT WAS  <BACKSPACE> GAME'S OWN", plain);
    // The usual key line is left out because those keys would now be taken as the answer.
    return;
  }
  // The page's keys in force (lit: the help picture's spelling).
  const auto first = [&settings](KeyCommand command) { return HelpKeyName(settings.keys.KeysOf(command).keys[0]); };
  std::string back;
  for (uint32_t key : settings.keys.KeysOf(KeyCommand::LeaveSettings).keys)
    if (key != 0) back += (back.empty() ? "" : " ") + HelpKeyName(key);
  const std::string keys = first(KeyCommand::North) + " " + first(KeyCommand::South) + " CHOOSE  " +
                           first(KeyCommand::West) + " " + first(KeyCommand::East) + " " +
                           (first(KeyCommand::Accept) == "enter" ? std::string("<RET>") : first(KeyCommand::Accept)) +
                           " CHANGE  " + back + " BACK";
  // This line is cut at the screen's width, not wrapped, since long key names can make it exceed
  // 40 characters.
  screen.DrawText(0, FONT_CELL * kKeysRow, keys.substr(0, size_t(kColumns)).c_str(), plain);
}
