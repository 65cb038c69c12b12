#pragma once
// The key bindings: every command a key gives and every answer a question
// takes, one row each, with its name, where it is taken, its keys (best
// first) and the words the help picture and the README's key table say of
// it. The flow's MapKey, the spell direction question, the hosts'
// full-screen switch, the media generator's help picture, the answers table
// (shell/answers.h), the [keys] part of settings.ini and the README all read
// this table, so a binding is changed, and a command added, in one row.
//
// Header only and free of any platform header: the game, the hosts and the
// media generator (which links none of the game's libraries) include it.
//
// The rows hold the game's own keys: the keys the rules read. A player's
// bindings (shell/key_bindings.h) only say which key stands for which row.
// The digits of a number and the letters of a name are no rows: they are
// never bound.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/keys.h"

// Alt held with a key: a binding, never a key the game reads.
inline constexpr uint32_t KEY_WITH_ALT = 1u << 16;
// A key chosen among the open question's answers (a pad, the touch
// screen): the game's own key already, which no binding moves.
inline constexpr uint32_t KEY_CHOSEN = 1u << 17;

// What a key asks for. The first twelve are the play's command flags, in
// their order (rules/character.h: CMD_NORTH ... CMD_F1); then the flow's and
// the hosts' own; then the answers of the questions.
enum class KeyCommand : uint8_t {
  North,
  South,
  East,
  West,
  Stay,
  StrengthPotion,  // F4
  HealingPotion,   // F3
  RescueScroll,    // F2
  Cast,
  Quit,
  Help,
  Save,  // F1
  EndGame,
  FullScreen,
  // Keys that play and the title leave without meaning, for pages of their
  // own: the message log and the map over play; a settings page.
  MessageLog,
  Map,
  SettingsPage,   // the title's settings page
  LeaveSettings,  // from the settings page back to the title
  // The answers (shell/answers.h says which question takes which).
  Yes,
  No,
  Accept,
  Start,
  Read,
  Up,
  Down,
  Fight,
  Evade,
  Wait,
  Pry,
  Sit,
  Ignore,
  Push,
  Red,
  Green,
  Yellow,
  Blue,
  Stop,
  More,
  Less,
  List,
  // The message log's pages, back and on.
  PageUp,
  PageDown,
};
inline constexpr int kPlayFlagCommands = 12;
inline constexpr int kKeyCommands = int(KeyCommand::PageDown) + 1;

// Where a binding is taken (a set of these).
enum KeyPlace : uint8_t {
  KEY_IN_PLAY = 1,       // exploring: sets the command's flag
  KEY_IN_DIRECTION = 2,  // a spell's direction question
  KEY_IN_MENUS = 4,      // the title, stat roll, name entry, death screen
  KEY_IN_HOST = 8,       // the window itself, whatever the game shows
  KEY_IN_QUESTION = 16,  // an answer: the questions of shell/answers.h that take it
  KEY_IN_TITLE = 32,     // the title menu
  KEY_IN_LOG = 64,       // the message log's page, shown over play
  KEY_IN_SETTINGS = 128,  // the settings page: up and down a setting, its values back and on
};

// How the help picture lists a row.
enum class HelpGroup : uint8_t {
  None,     // not on the picture
  Command,  // "w OR UP    NORTH": the keys in a column of ten
  Item,     // "f1 SAVE"
};

struct KeyBinding {
  KeyCommand command;
  const char* name;  // the binding's name, as settings will write it
  uint8_t places;
  uint32_t keys[3];  // the game's keys, 0 ends the list
  HelpGroup helpGroup;
  const char* help;    // the help picture's words (at most 20 characters a line)
  const char* readme;  // what the README's key table says it does
  const char* where = nullptr;  // the README's "Where" for an answer (else from `places`)
};

// In the help picture's order.
inline constexpr KeyBinding kKeyBindings[] = {
    {KeyCommand::North, "north", KEY_IN_PLAY | KEY_IN_DIRECTION | KEY_IN_LOG | KEY_IN_SETTINGS, {'W', KEY_UP},
     HelpGroup::Command, "NORTH",
     "north: a step, or a spell's direction; in the message log a line back, on the settings page the setting above"},
    {KeyCommand::South, "south", KEY_IN_PLAY | KEY_IN_DIRECTION | KEY_IN_LOG | KEY_IN_SETTINGS, {'X', KEY_DOWN},
     HelpGroup::Command, "SOUTH",
     "south: a step, or a spell's direction; in the message log a line on, on the settings page the setting below"},
    {KeyCommand::West, "west", KEY_IN_PLAY | KEY_IN_DIRECTION | KEY_IN_LOG | KEY_IN_SETTINGS, {'A', KEY_LEFT},
     HelpGroup::Command, "WEST",
     "west: a step, or a spell's direction; in the message log a page back, on the settings page the value before"},
    {KeyCommand::East, "east", KEY_IN_PLAY | KEY_IN_DIRECTION | KEY_IN_LOG | KEY_IN_SETTINGS, {'D', KEY_RIGHT},
     HelpGroup::Command, "EAST",
     "east: a step, or a spell's direction; in the message log a page on, on the settings page the next value (RET "
     "too)"},
    {KeyCommand::Stay, "stay", KEY_IN_PLAY, {'S'}, HelpGroup::Command, "STAY", "stay a turn (at a stairway: stay on the level)"},
    {KeyCommand::Cast, "cast", KEY_IN_PLAY, {'C'}, HelpGroup::Command, "CAST",
     "cast a spell: its level (a digit), then its number; `=` or keypad `+` lists the spells of the level, RET "
     "gives the cast up"},
    {KeyCommand::Help, "help", KEY_IN_PLAY, {'H'}, HelpGroup::Command, "HELP",
     "the help picture (any key leaves it)"},
    {KeyCommand::Quit, "quit", KEY_IN_PLAY, {'Q', KEY_ESCAPE}, HelpGroup::Command, "QUIT",
     "quit, asked with \"ARE YOU SURE?\": Y ends the hero (see below)"},
    {KeyCommand::Save, "save", KEY_IN_PLAY, {KEY_F1}, HelpGroup::Item, "SAVE",
     "save the character and return to the title, asked with \"ARE YOU SURE?\" (at the inn: save and stay)"},
    {KeyCommand::RescueScroll, "scroll", KEY_IN_PLAY, {KEY_F2}, HelpGroup::Item, "SCROLL OF RESCUE",
     "read a scroll of rescue"},
    {KeyCommand::HealingPotion, "healing_potion", KEY_IN_PLAY, {KEY_F3}, HelpGroup::Item, "HEALING POTION",
     "drink a healing potion"},
    {KeyCommand::StrengthPotion, "strength_potion", KEY_IN_PLAY, {KEY_F4}, HelpGroup::Item, "STRENGTH POTION",
     "drink a strength potion"},
    {KeyCommand::MessageLog, "message_log", KEY_IN_PLAY, {'L'}, HelpGroup::None, "",
     "the message log: the last 500 lines of the message window over the whole picture, the newest at the "
     "bottom, under the level each came on; any key that does not scroll it leaves"},
    {KeyCommand::Map, "map", KEY_IN_PLAY, {'M'}, HelpGroup::None, "",
     "with `automap = true`: the map of the cells of this level you have seen, in the view's place (any key "
     "leaves it)"},
    {KeyCommand::PageUp, "page_up", KEY_IN_LOG, {KEY_PAGE_UP}, HelpGroup::None, "", "a page back"},
    {KeyCommand::PageDown, "page_down", KEY_IN_LOG, {KEY_PAGE_DOWN}, HelpGroup::None, "", "a page on"},
    {KeyCommand::EndGame, "end_game", KEY_IN_MENUS, {KEY_ESCAPE}, HelpGroup::None, "", "end the game"},
    {KeyCommand::FullScreen, "full_screen", KEY_IN_HOST, {KEY_F11, KEY_WITH_ALT | KEY_RETURN}, HelpGroup::None, "",
     "switch between full-screen and windowed presentation"},
    {KeyCommand::SettingsPage, "settings", KEY_IN_TITLE, {'O'}, HelpGroup::None, "",
     "the settings page: each change is in force at once and written to settings.ini"},
    {KeyCommand::LeaveSettings, "leave_settings", KEY_IN_SETTINGS, {'O', KEY_ESCAPE}, HelpGroup::None, "",
     "back to the title"},
    {KeyCommand::Yes, "yes", KEY_IN_QUESTION, {'Y'}, HelpGroup::None, "",
     "yes (\"DO YOU WANT TO DESCEND?\", \"ARE YOU SURE?\", \"DO YOU WANT TO TRY AGAIN?\")",
     "Yes or no"},
    {KeyCommand::No, "no", KEY_IN_QUESTION, {'N'}, HelpGroup::None, "",
     "no; in play any other key says no as well",
     "Yes or no"},
    {KeyCommand::Accept, "accept", KEY_IN_QUESTION, {KEY_RETURN}, HelpGroup::None, "",
     "what the question offers: picks up, opens, drinks, worships, approaches, kills the held monster "
     "(\"<RET> TO PICK IT UP:\"), keeps the rolled stats, leaves the inn for the dungeon, takes a teleport "
     "offset; any other key says no (a held monster goes free)",
     "A <RET> question"},
    {KeyCommand::Start, "start", KEY_IN_QUESTION, {'S'}, HelpGroup::None, "", "start a new character (the title)",
     "The title"},
    {KeyCommand::Read, "read", KEY_IN_QUESTION, {'R'}, HelpGroup::None, "",
     "read in a saved character by its name (the title); read the throne's runes",
     "The title, the throne"},
    {KeyCommand::Up, "up", KEY_IN_QUESTION, {'U'}, HelpGroup::None, "",
     "up the stairway",
     "A stairway"},
    {KeyCommand::Down, "down", KEY_IN_QUESTION, {'D'}, HelpGroup::None, "", "down the stairway",
     "A stairway"},
    {KeyCommand::Fight, "fight", KEY_IN_QUESTION, {'F'}, HelpGroup::None, "",
     "\"fIGHT, cAST, OR eVADE:\" fight (C, the cast key, casts)",
     "The fight menu"},
    {KeyCommand::Evade, "evade", KEY_IN_QUESTION, {'E'}, HelpGroup::None, "", "evade the monster",
     "The fight menu"},
    {KeyCommand::Wait, "wait", KEY_IN_QUESTION, {'W'}, HelpGroup::None, "",
     "wait for the monster's blow instead (the fight menu does not say so)",
     "The fight menu"},
    {KeyCommand::Pry, "pry", KEY_IN_QUESTION, {'P'}, HelpGroup::None, "",
     "the throne: pry some jewels, sit down (S), read the runes (R) or ignore it (I)",
     "The throne"},
    {KeyCommand::Sit, "sit", KEY_IN_QUESTION, {'S'}, HelpGroup::None, "", "sit down on the throne",
     "The throne"},
    {KeyCommand::Ignore, "ignore", KEY_IN_QUESTION, {'I'}, HelpGroup::None, "",
     "ignore the throne, or the box (where any other key but P ignores it too)",
     "The throne, the box"},
    {KeyCommand::Push, "push", KEY_IN_QUESTION, {'P'}, HelpGroup::None, "", "push the box's buttons",
     "The box"},
    {KeyCommand::Red, "red", KEY_IN_QUESTION, {'R'}, HelpGroup::None, "",
     "\"PUSH rED, gREEN, yELLOW, bLUE, OR sTOP\": a button of the box",
     "The box's buttons"},
    {KeyCommand::Green, "green", KEY_IN_QUESTION, {'G'}, HelpGroup::None, "", "the green button",
     "The box's buttons"},
    {KeyCommand::Yellow, "yellow", KEY_IN_QUESTION, {'Y'}, HelpGroup::None, "", "the yellow button",
     "The box's buttons"},
    {KeyCommand::Blue, "blue", KEY_IN_QUESTION, {'B'}, HelpGroup::None, "", "the blue button",
     "The box's buttons"},
    {KeyCommand::Stop, "stop", KEY_IN_QUESTION, {'S'}, HelpGroup::None, "",
     "stop pushing (any other key stops too)",
     "The box's buttons"},
    {KeyCommand::More, "more", KEY_IN_QUESTION, {KEY_OEM_PLUS, KEY_ADD}, HelpGroup::None, "",
     "the teleport spell's offset one more",
     "The teleport spell's offsets"},
    {KeyCommand::Less, "less", KEY_IN_QUESTION, {KEY_OEM_MINUS, KEY_SUBTRACT}, HelpGroup::None, "",
     "the teleport spell's offset one less",
     "The teleport spell's offsets"},
    {KeyCommand::List, "list", KEY_IN_QUESTION, {KEY_OEM_PLUS, KEY_ADD}, HelpGroup::None, "",
     "list the spells of the level, asked for the spell's number",
     "A spell's number"},
};

// The row of a command; every command has one.
constexpr const KeyBinding& BindingOf(KeyCommand command) {
  for (const KeyBinding& row : kKeyBindings) {
    if (row.command == command) return row;
  }
  return kKeyBindings[0];  // not reached: the test of the table sees every command
}

// The binding that `key` (with KEY_WITH_ALT when Alt is held) gives in
// `place`, or null.
constexpr const KeyBinding* BindingOfKey(uint32_t key, KeyPlace place) {
  for (const KeyBinding& row : kKeyBindings) {
    if (!(row.places & place)) continue;
    for (uint32_t bound : row.keys) {
      if (bound != 0 && bound == key) return &row;
    }
  }
  return nullptr;
}

// A key's name ("W", "Up", "Esc", "F1", "Alt+Enter"): the README's and the
// settings' spelling.
inline std::string KeyName(uint32_t key) {
  if (key & KEY_WITH_ALT) return "Alt+" + KeyName(key & ~KEY_WITH_ALT);
  if (IsLetterKey(key) || IsDigitKey(key)) return std::string(1, char(key));
  if (key >= KEY_F1 && key <= KEY_F12) return "F" + std::to_string(key - KEY_F1 + 1);
  if (key >= KEY_PAD_0 && key <= KEY_PAD_9) return "Keypad" + std::to_string(key - KEY_PAD_0);
  switch (key) {
    case KEY_UP: return "Up";
    case KEY_DOWN: return "Down";
    case KEY_LEFT: return "Left";
    case KEY_RIGHT: return "Right";
    case KEY_ESCAPE: return "Esc";
    case KEY_RETURN: return "Enter";
    case KEY_BACKSPACE: return "Backspace";
    case KEY_SPACE: return "Space";
    case KEY_PAGE_UP: return "PgUp";
    case KEY_PAGE_DOWN: return "PgDn";
    case KEY_OEM_PLUS: return "=";
    case KEY_OEM_MINUS: return "-";
    case KEY_ADD: return "Keypad+";
    case KEY_SUBTRACT: return "Keypad-";
    default: return "key " + std::to_string(key);
  }
}

// A key as the help picture writes it in the plain font, where lower case
// is lit: letters and the keys typed by their letters lit ("w", "esc",
// "f1"), the arrows by their words ("UP").
inline std::string HelpKeyName(uint32_t key) {
  switch (key) {
    case KEY_UP: return "UP";
    case KEY_DOWN: return "DOWN";
    case KEY_LEFT: return "LEFT";
    case KEY_RIGHT: return "RIGHT";
    default: break;
  }
  std::string name = key == KEY_ESCAPE ? "esc" : KeyName(key);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return name;
}

// A row's keys joined by `separator` (" OR " on the picture, " or " in the
// README), each spelled by `spell`.
template <typename Spell>
std::string JoinKeys(const KeyBinding& row, std::string_view separator, Spell spell) {
  std::string text;
  for (uint32_t key : row.keys) {
    if (key == 0) break;
    if (!text.empty()) text += separator;
    text += spell(key);
  }
  return text;
}

// The help picture's line for a row with `keys` (`count` of them; the
// row's own by default): "w OR UP    NORTH", "f1 SAVE"; empty for a row the
// picture does not list. At most kHelpLineChars: keys that would not fit are
// left off the end (the first always shows).
inline constexpr size_t kHelpLineChars = 20;
inline std::string HelpLine(const KeyBinding& row, const uint32_t* keys, int count) {
  if (row.helpGroup == HelpGroup::None) return {};
  std::string line;
  for (int n = count; n >= 1; --n) {
    std::string joined;
    for (int i = 0; i < n; ++i) joined += (i == 0 ? "" : " OR ") + HelpKeyName(keys[i]);
    if (row.helpGroup == HelpGroup::Command && joined.size() < 10) joined.resize(10, ' ');
    line = joined + " " + row.help;
    if (line.size() <= kHelpLineChars) break;
  }
  return line;
}
inline std::string HelpLine(const KeyBinding& row) {
  int count = 0;
  while (count < 3 && row.keys[count] != 0) ++count;
  return HelpLine(row, row.keys, count);
}

// The help picture's text, in the plain font from (kHelpTextX, kHelpTextTop)
// one line under the other: the commands and the items of the key table,
// then how a question is answered. `line(row)` is a row's line (HelpLine).
inline constexpr int kHelpTextX = 16;
inline constexpr int kHelpTextTop = 14;
inline constexpr int kHelpLineStep = 16;
template <typename LineOf>
std::vector<std::string> HelpPictureLines(LineOf line) {
  std::vector<std::string> lines = {" ~ THE COMMANDS ~"};
  for (const HelpGroup group : {HelpGroup::Command, HelpGroup::Item}) {
    for (const KeyBinding& row : kKeyBindings) {
      if (row.helpGroup == group) lines.push_back(line(row));
    }
    lines.push_back("");
  }
  lines.push_back("LIT LETTERS ANSWER");
  lines.push_back("A PROMPT: fIGHT");
  return lines;
}

// The README's "Where" for a set of places.
inline std::string KeyPlaceWords(uint8_t places) {
  std::string words;
  const auto add = [&words](const char* part) { words += words.empty() ? part : std::string(", ") + part; };
  if (places & KEY_IN_MENUS) add("Title, stat roll, name entry, death screen");
  if (places & KEY_IN_PLAY) add("Exploring");
  if (places & KEY_IN_DIRECTION) add("a spell's direction");
  if (places & KEY_IN_LOG) add(places == KEY_IN_LOG ? "The message log" : "the message log");
  if (places & KEY_IN_SETTINGS) add(places == KEY_IN_SETTINGS ? "Settings page" : "the settings page");
  if (places & KEY_IN_HOST) add("Any time");
  if (places & KEY_IN_TITLE) add("Title");
  if (places & KEY_IN_QUESTION) add("Questions");
  return words;
}

// The README key table's row for a binding: "| Where | keys | does |".
inline std::string ReadmeKeyRow(const KeyBinding& row) {
  const std::string where = row.where != nullptr ? row.where : KeyPlaceWords(row.places);
  return "| " + where + " | " + JoinKeys(row, " or ", KeyName) + " | " + row.readme + " |";
}
