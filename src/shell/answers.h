#pragma once
// The answers table: for every question the game can have open (a menu step
// or a prompt of play), the answers it takes, each as the key the game reads
// for it. The gamepad's choices, the touch screen's buttons, the settings
// page and the key bindings (shell/key_bindings.h) all read it, so a choice
// is exactly a key the player could have pressed.
//
// Platform-free and free of the game: the flow names the open question
// (CDungeonApp::OpenQuestion) and hands the answers to the window host
// (IWindowHost::OfferAnswers); a host, the page included, needs nothing but
// this header to show them.

#include <cstdint>

#include "shell/key_table.h"

// Every question, by what it asks. None: nothing is asked (play takes
// commands, or the game holds a picture).
enum class Question : uint8_t {
  None,
  // The menus.
  Title,     // "sTART A NEW CHARACTER OR rEAD IN AN OLD ONE?"
  StatRoll,  // "<RET> TO USE STATS"
  NewName,   // "YOUR NAME,  NOBLE SIRE?"
  OldName,   // "WHAT IS THE CHARACTER'S NAME?"
  TryAgain,  // "DO YOU WANT TO TRY AGAIN?" (and the death screen before it)
  Settings,  // the settings page of the title
  // Play.
  Pit,             // "DO YOU WANT TO DESCEND?"
  Stairs,          // "DO YOU WANT TO gO uP / dOWN ... OR sTAY ON THE SAME LEVEL?"
  Altar,           // "PRESS <RET> TO WORSHIP"
  AltarDonate,     // "PRESS <RET> TO DONATE"
  AltarGold,       // "HOW MUCH GOLD?"
  Fountain,        // "<RET> TO DRINK SOME:"
  Cube,            // "<RET> TO WALK IN:"
  CubeNumber,      // "A NUMBER FROM 1 TO 50:"
  Throne,          // "DO YOU WANT TO pRY SOME JEWELS, sIT DOWN, rEAD THE RUNES, OR iGNORE IT:"
  Box,             // "pUSH BUTTONS OR iGNORE:"
  BoxButton,       // "PUSH rED, gREEN, yELLOW, bLUE, OR sTOP"
  Treasure,        // "<RET> TO PICK IT UP:"
  Chest,           // "<RET> TO OPEN IT:"
  Item,            // "<RET> TO PICK IT UP:"
  Approach,        // "<RET> TO APPROACH:"
  FightMenu,       // "fIGHT, cAST, OR eVADE:"
  Inn,             // "PRESS <RET> TO RETURN TO DUNGEON, <F1> SAVE CHARACTER ON DISK"
  SpellLevel,      // "SPELL LEVEL:"
  SpellNumber,     // "SPELL( = TO LIST):"
  SpellList,       // "PRESS ANY KEY TO CONTINUE..."
  Hold,            // "PRESS <RET> TO KILL" (asleep, webbed, charmed, held)
  SpellDirection,  // "DIRECTION->"
  TeleportOffset,  // "+NORTH/-SOUTH:0", "+EAST/-WEST:0", "+UP/-DOWN:0"
  QuitConfirm,     // "ARE YOU SURE?" after QUIT
  SaveConfirm,     // "ARE YOU SURE?" after SAVE
  Help,            // "HIT ANY KEY TO CONTINUE..."
};
inline constexpr int kQuestions = int(Question::Help) + 1;

// The open question with what else its answers depend on.
struct QuestionState {
  Question question = Question::None;
  // The ways a stairway offers.
  bool stairsUp = true;
  bool stairsDown = true;
  // A monster is there: the fight menu waits, a stray key at the spell's
  // level gives the cast up.
  bool inFight = false;
  // The spell levels the hero may cast, 1 to this.
  uint8_t spellLevels = 6;
  // Bit n: the chosen spell level has a spell numbered n.
  uint8_t spellNumbers = 0x7E;
};

// How the answers are best laid out.
enum class AnswerForm : uint8_t {
  Choices,     // a short list of choices
  Directions,  // the four directions: the d-pad gives them
  Number,      // digits, DEL and OK: a keypad
  Name,        // letters, digits, DEL and OK: a letter grid
};

struct Answer {
  const char* label = "";  // the game's words for it, at most 10 characters
  uint32_t key = 0;        // the key the game reads
  // The row a player binds it by; null for a digit or a letter of a name
  // (never bound) and for "any other key" (any key not bound here does).
  const KeyBinding* binding = nullptr;
};

inline constexpr int kMaxAnswers = 40;

struct AnswerSet {
  Question question = Question::None;
  AnswerForm form = AnswerForm::Choices;
  uint8_t count = 0;
  Answer answers[kMaxAnswers];

  const Answer* begin() const { return answers; }
  const Answer* end() const { return answers + count; }
  // The same question with the same answers.
  bool operator==(const AnswerSet& other) const;
  bool operator!=(const AnswerSet& other) const { return !(*this == other); }
};

// The answers of the open question, in the order the game's text names
// them (a name's letter grid: A to Z, 0 to 9, DEL, OK; a number's keypad:
// 1 to 9, DEL, 0, OK). None and an unknown question have none.
AnswerSet AnswersOf(const QuestionState& state);

// The answers a question may take, whatever else holds (every way a
// stairway could go, every spell level): what a binding is checked against.
AnswerSet AllAnswersOf(Question question);

// The keys `question` reads as themselves and a binding never moves: the
// letters and digits of a name, the digits of a number, with Backspace and
// RET of either entry.
bool IsFixedKey(Question question, uint32_t key);

// True for the questions of play (a key there also sets a command flag, as
// it does with no question open); false for None and the menus.
bool IsPlayQuestion(Question question);
