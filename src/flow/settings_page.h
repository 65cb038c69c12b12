#pragma once
// The settings page, opened from the title: every row of the settings table
// (settings.h) with its value, then every row of the key table with the keys
// in force for it. Drawn in the game's own fonts over the whole screen: the
// list, the chosen row's note from the table, a line that says what became
// of the last change, and the page's keys.
//
// The movement keys choose a row (north, south) and change its value (east,
// or RET: the next; west: the one before); the leave_settings keys go back
// to the title. RET on a key row asks for a key: the next one pressed takes
// the place of the row's first key, Backspace gives the row the game's own
// keys back, Esc leaves it as it was. A key another row takes where this
// one is taken is refused, by the rule the [keys] part is read with. The
// arrows, RET and Esc keep their meaning here whatever the bindings
// (IsSettingsPageKey), so no binding leaves the player lost on the page.
// full_screen's keys are the window's, read when the game starts: shown
// here, chosen in the file. The keys come as the game's own (the flow has
// translated the player's), but while a key is asked for, as pressed.
// Frame thread only.

#include <cstddef>
#include <cstdint>
#include <string>

#include "flow/settings.h"

class CBitmapFont;
class CSurface;

class CSettingsPage {
 public:
  // What a key did.
  enum class Outcome {
    Nothing,  // no meaning here
    Moved,    // another row is chosen, or a key is asked for: draw again
    Changed,  // the chosen setting, or key row, has a new value in the settings given
    Leave,    // back to the title
  };
  // What became of the last change, for the page's note.
  enum class Stored { Nothing, Written, NotWritten };

  // Opens on the first row.
  void Open();
  // `key` on the page; a change is made in `settings` (Changed: ChangedRow()
  // says which).
  Outcome Key(uint32_t key, Settings& settings);
  size_t ChangedRow() const { return changed; }
  // Row `i` is a key row (its command: KeyCommandOf).
  bool IsKeyRow(size_t i) const { return !IsSetting(i); }
  KeyCommand KeyCommandOf(size_t i) const;
  // A key is asked for: the next one is the chosen row's, as pressed.
  bool AskingForKey() const { return asking; }
  // The file's answer to the change just made.
  void NoteStored(Stored how) { stored = how; }

  // The whole page on `screen`, the chosen row lit.
  void Draw(CSurface& screen, const CBitmapFont& plain, const CBitmapFont& invert, const Settings& settings) const;

  // What the page shows, for the tests: row `i`'s label and value as drawn,
  // the chosen row, and how many rows there are (settings, then keys).
  size_t Rows() const;
  size_t Chosen() const { return chosen; }
  std::string Label(size_t i) const;
  std::string Value(size_t i, const Settings& settings) const;
  std::string Note() const;

 private:
  bool IsSetting(size_t i) const { return i < SettingRows(); }
  Outcome KeyAsked(uint32_t key, Settings& settings);
  size_t chosen = 0;
  size_t top = 0;  // the first row on the screen
  size_t changed = 0;
  Stored stored = Stored::Nothing;
  bool asking = false;
  std::string said;  // what the page says of a key refused or kept, in place of the note
};
