#pragma once
// The settings page, opened from the title: every row of the settings table
// (settings.h) with its value, then every row of the key table with the keys
// in force for it (the [keys] part's, shown, not changed here: a binding is
// changed in the settings file, where a key taken twice is named and gives
// way; on this page a key bound away could leave the player no key to come
// back with). Drawn in the game's own fonts over the whole screen: the list,
// the chosen row's note from the table, a line that says what became of the
// last change, and the page's keys.
//
// The movement keys choose a row (north, south) and change its value (east,
// or RET: the next; west: the one before); the leave_settings keys go back
// to the title. The keys come as the game's own (the flow has translated the
// player's). Frame thread only.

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
    Moved,    // another row is chosen: draw again
    Changed,  // the chosen setting has a new value in the settings given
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
  size_t chosen = 0;
  size_t top = 0;  // the first row on the screen
  size_t changed = 0;
  Stored stored = Stored::Nothing;
};
