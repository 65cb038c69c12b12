#pragma once
// The keys the player chose (the [keys] part of settings.ini): for each row
// of the key table, the keys that stand for it. A key pressed becomes, before
// anything records or reads it, the game's own key for what it stands for in
// the open question, so the rules, the recordings and their replays only
// ever see the game's keys, whatever a machine's bindings.
//
// A row's keys are the game's keys unless chosen otherwise. A key the
// player took away from a row means nothing where that row is taken, and a
// key given to a row stands for the row's first key (or for itself, when it
// is one of the row's own). The digits of a number and the letters of a
// name are never bound (answers.h: IsFixedKey).
//
// Platform-free; the flow translates, the hosts read the full-screen keys.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/answers.h"
#include "shell/key_table.h"

// At most this many keys stand for one row.
inline constexpr int kMaxBoundKeys = 4;

struct BoundKeys {
  uint32_t keys[kMaxBoundKeys] = {};  // 0 ends the list

  bool Holds(uint32_t key) const;
  bool operator==(const BoundKeys& other) const;
  bool operator!=(const BoundKeys& other) const { return !(*this == other); }
};

class CKeyBindings {
 public:
  // The game's own keys.
  CKeyBindings();

  const BoundKeys& KeysOf(KeyCommand command) const { return bound[int(command)]; }
  // True when `command` has other keys than its row's own.
  bool Changed(KeyCommand command) const;
  bool IsDefault() const;
  // Gives `command` the keys (1 to kMaxBoundKeys, none repeated); the caller
  // checks the whole (Clash) before play.
  void Bind(KeyCommand command, const BoundKeys& keys);
  void Restore(KeyCommand command) { Bind(command, DefaultKeysOf(command)); }

  // The key the game reads for `key`, pressed while `question` is open.
  uint32_t GameKey(Question question, uint32_t key) const;

  // The first place two rows share a key, or a row takes a key that is a
  // name's or a number's own; false when there is none. `first` and
  // `second` are the two rows (equal for a fixed key), `key` the key, and
  // `where` the question's words ("exploring", "a stairway").
  struct Clash {
    KeyCommand first;
    KeyCommand second;
    uint32_t key;
    const char* where;
  };
  bool FindClash(Clash& clash) const;

  // "north = I, Up": a row's binding line as settings.ini writes it.
  std::string Line(KeyCommand command) const;

  static BoundKeys DefaultKeysOf(KeyCommand command);

 private:
  BoundKeys bound[kKeyCommands];
};

// True when `key` (with KEY_WITH_ALT when Alt is held) switches the
// presentation between full screen and a window, with `keys` the
// full-screen row's keys in force: the host takes it, and the game never
// sees it. A key without Alt is taken with Alt held too.
bool IsFullScreenKey(uint32_t key, const BoundKeys& keys);

// The arrows, RET and Esc: on the settings page they keep their own
// meaning whatever the bindings, so that the page where keys are chosen
// always answers to them.
bool IsSettingsPageKey(uint32_t key);

// The rows a question takes: its answers, the commands where nothing is
// asked, the menus' end of the game, and the host's full-screen switch
// everywhere.
std::vector<KeyCommand> RowsTakenIn(Question question);
// The words for a question in a report ("exploring", "the title").
const char* QuestionWords(Question question);

// A key by the name settings.ini gives it: KeyName's spelling in any case
// ("W", "up", "Esc", "F1", "Keypad+", "=", "Alt+Enter"), and "Escape",
// "Return", "RET", "Equals", "Minus", "KeypadPlus", "KeypadMinus"; 0 when
// the name is no key's.
uint32_t KeyByName(std::string_view name);
// The row named `name` ("north", any case), or null.
const KeyBinding* BindingNamed(std::string_view name);

// One line of the [keys] part: `row = key, key ...`.
struct KeyLine {
  int number = 0;     // its line in the file
  std::string text;   // as written, for the report
  std::string name;   // the row's name
  std::string value;  // the keys' names
};

// The bindings the lines give, from the game's own keys. A line that names
// no row or no key, or binds a key taken in the same place by another row,
// is named in one line of `problems` and its row keeps its own keys.
CKeyBindings ChooseKeys(const std::vector<KeyLine>& lines, std::vector<std::string>& problems);
