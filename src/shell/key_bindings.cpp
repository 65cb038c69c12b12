/*
 * Lets the player's own keys stand in for those the game reads. ChooseKeys turns lines of settings
 * text into a CKeyBindings and settles clashes, reporting each refused or withdrawn line; GameKey
 * then translates a pressed key, for the question being asked, into one the game knows.
 * RowsTakenIn decides which rows matter in a question for both the translation and the clash
 * search, so a change to it affects both. Keys are stored from the front of a row, and zero marks
 * a free place.
 */
#include "shell/key_bindings.h"

#include <algorithm>
#include <cctype>

#include "shell/window_host.h"

namespace {

std::string Lower(std::string_view text) {
  // Works on a copy. The cast matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a view into the caller's text, which must outlive it. A carriage return is cut only at
// the end, where a line with CRLF leaves one.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Relies on the play commands coming first in KeyCommand, numbered from 0 to kPlayFlagCommands -
// 1.
bool IsPlayCommand(KeyCommand command) { return int(command) < kPlayFlagCommands; }

// Whether `question`, with the game's own keys, reads `key` as one of its
// answers: an answer's key, a lit letter's code 32 above it (the way the
// prompts test letters), or a key of its entry.
bool ReadsAsAnswer(Question question, uint32_t key) {
  if (IsFixedKey(question, key)) return true;
  for (const KeyCommand row : RowsTakenIn(question)) {
    for (const uint32_t own : BindingOf(row).keys) {
      if (own != 0 && (own == key || (IsLetterKey(own) && own + 32 == key))) return true;
    }
  }
  return false;
}

// The rows whose keys count in `question`: those it takes, and, in a
// question of play, the commands (a key there sets its flag too).
bool CountsIn(Question question, KeyCommand row) {
  // GameKey uses this to decide whether a key that lost its binding had a meaning here that must
  // be silenced.
  if (IsPlayQuestion(question) && IsPlayCommand(row)) return true;
  const std::vector<KeyCommand> rows = RowsTakenIn(question);
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

}  // namespace

bool BoundKeys::Holds(uint32_t key) const {
  // Without this test every row with a free place would seem to hold key 0.
  if (key == 0) return false;
  for (const uint32_t k : keys) {
    if (k == key) return true;
  }
  return false;
}

bool BoundKeys::operator==(const BoundKeys& other) const {
  // Order counts: the same two keys the other way round are a different binding, and Changed then
  // reports the row as changed.
  return std::equal(std::begin(keys), std::end(keys), std::begin(other.keys));
}

// Packs the row's nonzero keys to the front, at most kMaxBoundKeys of them. GameKey depends on
// this when it takes keys[0] as the main key, and so do the loops that stop at the first zero.
BoundKeys CKeyBindings::DefaultKeysOf(KeyCommand command) {
  BoundKeys own;
  int n = 0;
  for (const uint32_t key : BindingOf(command).keys) {
    if (key != 0 && n < kMaxBoundKeys) own.keys[n++] = key;
  }
  return own;
}

CKeyBindings::CKeyBindings() {
  for (int c = 0; c < kKeyCommands; ++c) bound[c] = DefaultKeysOf(KeyCommand(c));
}

bool CKeyBindings::Changed(KeyCommand command) const { return bound[int(command)] != DefaultKeysOf(command); }

bool CKeyBindings::IsDefault() const {
  for (int c = 0; c < kKeyCommands; ++c) {
    if (Changed(KeyCommand(c))) return false;
  }
  return true;
}

// Stores the keys unchecked; clashes with other rows are for FindClash to find afterwards.
void CKeyBindings::Bind(KeyCommand command, const BoundKeys& keys) { bound[int(command)] = keys; }

bool IsFullScreenKey(uint32_t key, const BoundKeys& keys) {
  // The second test drops Alt from the pressed key, so a row bound to a plain key also answers to
  // it with Alt held. The reverse does not hold: a row bound only to an Alt chord ignores the
  // plain key.
  return keys.Holds(key) || keys.Holds(key & ~KEY_WITH_ALT);
}

std::vector<KeyCommand> RowsTakenIn(Question question) {
  using C = KeyCommand;
  std::vector<KeyCommand> rows;
  switch (question) {
    case Question::None:
      for (int c = 0; c < kPlayFlagCommands; ++c) rows.push_back(KeyCommand(c));
      rows.push_back(C::MessageLog);
      rows.push_back(C::Map);
      break;
    case Question::Title:
      rows = {C::Start, C::Read, C::SettingsPage, C::EndGame};
      break;
    case Question::StatRoll:
      rows = {C::Accept, C::EndGame};
      break;
    case Question::NewName:
    case Question::OldName:
      rows = {C::EndGame};
      break;
    case Question::TryAgain:
      rows = {C::Yes, C::No, C::EndGame};
      break;
    // Answers without a row cannot be rebound and are passed over. Two answers may share a row, so
    // the list can name a row twice.
    default:
      for (const Answer& answer : AllAnswersOf(question)) {
        if (answer.binding != nullptr) rows.push_back(answer.binding->command);
      }
      break;
  }
  // Full screen can be switched in every question, so its keys must be free of clashes in all of
  // them.
  rows.push_back(C::FullScreen);
  return rows;
}

// The words end the clash messages of ChooseKeys, as in "is typed as itself in the inn".
const char* QuestionWords(Question question) {
  switch (question) {
    case Question::None: return "exploring";
    case Question::Title: return "the title";
    case Question::StatRoll: return "the stat roll";
    case Question::NewName: return "the new name";
    case Question::OldName: return "the saved character's name";
    case Question::TryAgain: return "\"DO YOU WANT TO TRY AGAIN?\"";
    case Question::Settings: return "the settings page";
    case Question::Pit: return "a pit";
    case Question::Stairs: return "a stairway";
    case Question::Altar:
    case Question::AltarDonate: return "the altar";
    case Question::AltarGold: return "the altar's gold";
    case Question::Fountain: return "a fountain";
    case Question::Cube: return "the gray cube";
    case Question::CubeNumber: return "the gray cube's level";
    case Question::Throne: return "the throne";
    case Question::Box: return "the box";
    case Question::BoxButton: return "the box's buttons";
    case Question::Treasure: return "a treasure";
    case Question::Chest: return "a chest";
    case Question::Item: return "an item";
    case Question::Approach: return "an unnoticed monster";
    case Question::FightMenu: return "the fight menu";
    case Question::Inn: return "the inn";
    case Question::SpellLevel: return "a spell's level";
    case Question::SpellNumber: return "a spell's number";
    case Question::SpellList: return "the spell list";
    case Question::Hold: return "a helpless monster";
    case Question::SpellDirection: return "a spell's direction";
    case Question::TeleportOffset: return "the teleport offsets";
    case Question::QuitConfirm: return "the quit question";
    case Question::SaveConfirm: return "the save question";
    case Question::Help: return "the help picture";
  }
  return "";
}

bool IsSettingsPageKey(uint32_t key) {
  return key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT || key == KEY_RETURN ||
         key == KEY_ESCAPE;
}

// The tests run from the strongest claim to the weakest, and the first match decides. Say a row's
// own key is A and the player binds it to B instead: where the row counts and nothing else claims
// either key, B comes back as A and A comes back as Space. A key with no part in the question
// passes unchanged.
uint32_t CKeyBindings::GameKey(Question question, uint32_t key) const {
  if (IsFixedKey(question, key)) return key;
  // No binding can leave the player without a way about the settings page.
  if (question == Question::Settings && IsSettingsPageKey(key)) return key;
  const std::vector<KeyCommand> rows = RowsTakenIn(question);
  for (const KeyCommand row : rows) {
    if (!bound[int(row)].Holds(key)) continue;
    const BoundKeys own = DefaultKeysOf(row);
    // A key that is already one of the row's own goes through as itself, since the game may tell a
    // row's keys apart; a foreign key becomes the first of them.
    return own.Holds(key) ? key : own.keys[0];
  }
  // In a question of play a command's key also sets the command's flag, and
  // is "any other key" to the question: it stands for the command's own key
  // that the question does not read as an answer.
  if (IsPlayQuestion(question)) {
    for (int c = 0; c < kPlayFlagCommands; ++c) {
      if (!bound[c].Holds(key)) continue;
      const BoundKeys own = DefaultKeysOf(KeyCommand(c));
      if (own.Holds(key)) return key;
      for (const uint32_t k : own.keys) {
        if (k != 0 && !ReadsAsAnswer(question, k)) return k;
      }
      // Each of the command's own keys would answer the question, so none can be passed on without
      // answering it by accident.
      return KEY_SPACE;
    }
  }
  // A key taken away from what it did here does nothing here: Space, which
  // nothing in the game reads, stands for it.
  for (int c = 0; c < kKeyCommands; ++c) {
    if (DefaultKeysOf(KeyCommand(c)).Holds(key) && CountsIn(question, KeyCommand(c))) return KEY_SPACE;
  }
  return key;
}

// Reports the first clash by question, then row, then key, and leaves `clash` alone when there is
// none. Two rows may share a key as long as no question takes both. A clash with a fixed key names
// the same row twice, which is how ChooseKeys tells the two kinds apart.
bool CKeyBindings::FindClash(Clash& clash) const {
  for (int q = 0; q < kQuestions; ++q) {
    const Question question = Question(q);
    const std::vector<KeyCommand> rows = RowsTakenIn(question);
    for (size_t i = 0; i < rows.size(); ++i) {
      for (const uint32_t key : bound[int(rows[i])].keys) {
        if (key == 0) continue;
        if (IsFixedKey(question, key)) {
          clash = Clash{rows[i], rows[i], key, QuestionWords(question)};
          return true;
        }
        // Starting after i is enough, as the pairs with earlier rows were compared when those rows
        // had their turn. Rows listed twice are not held against themselves.
        for (size_t j = i + 1; j < rows.size(); ++j) {
          // A chord with Alt is the host's alone: the game never sees Alt.
          if (rows[i] != rows[j] && bound[int(rows[j])].Holds(key)) {
            clash = Clash{rows[i], rows[j], key, QuestionWords(question)};
            return true;
          }
        }
      }
    }
  }
  return false;
}

std::string CKeyBindings::Line(KeyCommand command) const {
  std::string line = std::string(BindingOf(command).name) + " =";
  bool first = true;
  for (const uint32_t key : bound[int(command)].keys) {
    if (key == 0) break;
    line += (first ? " " : ", ") + KeyName(key);
    first = false;
  }
  return line;
}

// Returns 0 for an unknown name. Case and outer blanks do not matter.
uint32_t KeyByName(std::string_view name) {
  const std::string n = Lower(Trim(name));
  if (n.empty()) return 0;
  if (n.rfind("alt+", 0) == 0) {
    const uint32_t key = KeyByName(std::string_view(n).substr(4));
    // The part after "alt+" is read by the same function, so a second "alt+" comes back with the
    // Alt bit already set and is refused, as is an unknown key.
    return key == 0 || (key & KEY_WITH_ALT) ? 0 : key | KEY_WITH_ALT;
  }
  static const struct {
    const char* name;
    uint32_t key;
  } kAliases[] = {{"escape", KEY_ESCAPE},     {"return", KEY_RETURN},         {"ret", KEY_RETURN},
                  {"equals", KEY_OEM_PLUS},   {"minus", KEY_OEM_MINUS},       {"keypadplus", KEY_ADD},
                  {"keypadminus", KEY_SUBTRACT}};
  for (const auto& alias : kAliases) {
    if (n == alias.name) return alias.key;
  }
  // Every key a host hands to the game, by KeyName's spelling.
  for (uint32_t key = 1; key < 256; ++key) {
    if (IsGameKey(key) && Lower(KeyName(key)) == n) return key;
  }
  return 0;
}

const KeyBinding* BindingNamed(std::string_view name) {
  const std::string n = Lower(Trim(name));
  for (const KeyBinding& row : kKeyBindings) {
    // Only the text given is lowered, so a name in the table must be in lower case to be found.
    if (n == row.name) return &row;
  }
  return nullptr;
}

namespace {

std::string KeysText(const BoundKeys& keys) {
  std::string text;
  for (const uint32_t key : keys.keys) {
    if (key == 0) break;
    text += (text.empty() ? "" : ", ") + KeyName(key);
  }
  return text;
}

// Makes text from outside fit for a one-line message: bytes other than printable ASCII become '?',
// and only the first 60 are shown. Text of exactly 60 gets no dots, text of 61 does.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < 60; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out += c >= 32 && c < 127 ? char(c) : '?';
  }
  return out + (text.size() > 60 ? "...\"" : "\"");
}

// The keys a line gives its row; false with the reason.
bool ReadKeys(const KeyBinding& row, const std::string& value, BoundKeys& keys, std::string& why) {
  // Starts from an empty row. After a failure `keys` may hold the names read so far, so the caller
  // must discard it.
  keys = BoundKeys{};
  int n = 0;
  std::string_view rest = value;
  while (true) {
    const size_t comma = rest.find(',');
    const std::string_view part = Trim(rest.substr(0, comma));
    // Catches an empty value, two commas in a row and a comma at the end.
    if (part.empty()) {
      why = "a key name is missing";
      return false;
    }
    const uint32_t key = KeyByName(part);
    if (key == 0) {
      why = "no key is called " + Quoted(std::string(part));
      return false;
    }
    if ((key & KEY_WITH_ALT) && row.command != KeyCommand::FullScreen) {
      why = "only full_screen takes a key with Alt";
      return false;
    }
    // A repeated key is dropped before the limit is tested, so naming one twice does not use up a
    // place.
    if (!keys.Holds(key)) {
      if (n == kMaxBoundKeys) {
        why = "at most " + std::to_string(kMaxBoundKeys) + " keys";
        return false;
      }
      keys.keys[n++] = key;
    }
    // Must come before the cut below: npos + 1 wraps to 0, which would remove nothing and read the
    // same part for ever.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return true;
}

}  // namespace

// Works in two passes: first each line is read and bound on its own, then clashes are settled on
// the finished set, so that two lines can swap the keys of two rows without being refused halfway.
CKeyBindings ChooseKeys(const std::vector<KeyLine>& lines, std::vector<std::string>& problems) {
  CKeyBindings keys;
  // The line that set each row (a later line for the same row wins).
  std::vector<const KeyLine*> setBy(kKeyCommands, nullptr);
  for (const KeyLine& line : lines) {
    const std::string where = "line " + std::to_string(line.number) + ": " + Quoted(line.text) + ": ";
    const KeyBinding* row = BindingNamed(line.name);
    if (row == nullptr) {
      problems.push_back(where + "no command or answer is called " + Quoted(line.name) + ", left out");
      continue;
    }
    BoundKeys chosen;
    std::string why;
    if (!ReadKeys(*row, line.value, chosen, why)) {
      // The row keeps what it has at this point, which may come from an earlier good line rather
      // than from the defaults.
      problems.push_back(where + why + "; " + row->name + " keeps " + KeysText(keys.KeysOf(row->command)));
      continue;
    }
    keys.Bind(row->command, chosen);
    setBy[int(row->command)] = &line;
  }
  // Each clash gives way: the row the later line chose keeps its own keys,
  // until none is left (the game's own keys clash nowhere).
  CKeyBindings::Clash clash{};
  // Searches afresh each time, because a restored row may get back a key that another row has
  // meanwhile been given. Each pass clears one entry of setBy and none is set again, so the loop
  // ends.
  while (keys.FindClash(clash)) {
    const KeyLine* a = setBy[int(clash.first)];
    const KeyLine* b = setBy[int(clash.second)];
    const KeyCommand loser = (b != nullptr && (a == nullptr || b->number > a->number)) ? clash.second : clash.first;
    const KeyCommand other = loser == clash.first ? clash.second : clash.first;
    const KeyLine* line = setBy[int(loser)];
    if (line == nullptr) break;  // not reached: a clash always has a chosen side
    std::string why;
    if (clash.first == clash.second) {
      why = KeyName(clash.key) + " is typed as itself in " + clash.where;
    } else {
      why = KeyName(clash.key) + " is " + BindingOf(other).name + "'s key too in " + clash.where;
    }
    keys.Restore(loser);
    setBy[int(loser)] = nullptr;
    // `line` was fetched before its setBy entry was cleared, and the keys are listed after the
    // restore, so the message shows those now in force.
    problems.push_back("line " + std::to_string(line->number) + ": " + Quoted(line->text) + ": " + why + "; " +
                       BindingOf(loser).name + " keeps " + KeysText(keys.KeysOf(loser)));
  }
  return keys;
}
