#include "shell/answers.h"

#include <cstring>

namespace {

// Appends answers to a set.
class CAnswers {
 public:
  CAnswers(Question question, AnswerForm form) {
    set.question = question;
    set.form = form;
  }
  // An answer a player binds by `command`'s row.
  CAnswers& Bound(const char* label, KeyCommand command) {
    return Add(label, BindingOf(command).keys[0], &BindingOf(command));
  }
  // The lit letter a question names for "any other key", or the digit and
  // letter keys no binding moves.
  CAnswers& Key(const char* label, uint32_t key) { return Add(label, key, nullptr); }
  // "Any other key": Space is one that nothing in the game reads.
  CAnswers& Other(const char* label) { return Add(label, KEY_SPACE, nullptr); }
  AnswerSet Done() const { return set; }

 private:
  CAnswers& Add(const char* label, uint32_t key, const KeyBinding* binding) {
    if (set.count < kMaxAnswers) set.answers[set.count++] = Answer{label, key, binding};
    return *this;
  }
  AnswerSet set;
};

constexpr const char* kDigitLabels[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// A keypad: 1 2 3 / 4 5 6 / 7 8 9 / DEL 0 OK.
AnswerSet Keypad(Question question) {
  CAnswers a(question, AnswerForm::Number);
  for (int d = 1; d <= 9; ++d) a.Key(kDigitLabels[d], uint32_t('0' + d));
  return a.Key("DEL", KEY_BACKSPACE).Key("0", '0').Key("OK", KEY_RETURN).Done();
}

// A name: the letters, the digits, DEL and OK.
AnswerSet LetterGrid(Question question) {
  static const char* const kLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  CAnswers a(question, AnswerForm::Name);
  for (int i = 0; i < 26; ++i) a.Key(kLetters[i], uint32_t('A' + i));
  for (int d = 0; d <= 9; ++d) a.Key(kDigitLabels[d], uint32_t('0' + d));
  return a.Key("DEL", KEY_BACKSPACE).Key("OK", KEY_RETURN).Done();
}

// Yes, or no: in play any other key says no, and N is one.
AnswerSet YesNo(Question question) {
  return CAnswers(question, AnswerForm::Choices).Bound("YES", KeyCommand::Yes).Bound("NO", KeyCommand::No).Done();
}

// "<RET> TO ...": RET does it, any other key does not.
AnswerSet ReturnOrNot(Question question, const char* does, const char* doesNot) {
  return CAnswers(question, AnswerForm::Choices).Bound(does, KeyCommand::Accept).Other(doesNot).Done();
}

// RET does it; N says no, as any other key would.
AnswerSet ReturnOrNo(Question question, const char* does) {
  return CAnswers(question, AnswerForm::Choices).Bound(does, KeyCommand::Accept).Bound("NO", KeyCommand::No).Done();
}

}  // namespace

bool AnswerSet::operator==(const AnswerSet& other) const {
  if (question != other.question || form != other.form || count != other.count) return false;
  for (int i = 0; i < count; ++i) {
    const Answer& a = answers[i];
    const Answer& b = other.answers[i];
    if (a.key != b.key || a.binding != b.binding || std::strcmp(a.label, b.label) != 0) return false;
  }
  return true;
}

AnswerSet AnswersOf(const QuestionState& state) {
  const Question q = state.question;
  using C = KeyCommand;
  switch (q) {
    case Question::None: break;
    case Question::Title:
      return CAnswers(q, AnswerForm::Choices)
          .Bound("START", C::Start)
          .Bound("READ", C::Read)
          .Bound("SETTINGS", C::SettingsPage)
          .Done();
    case Question::Settings:
      // A setting up or down, its value back or on, the next value, back to
      // the title.
      return CAnswers(q, AnswerForm::Choices)
          .Bound("UP", C::North)
          .Bound("DOWN", C::South)
          .Bound("LESS", C::West)
          .Bound("MORE", C::East)
          .Bound("CHANGE", C::Accept)
          .Bound("BACK", C::LeaveSettings)
          .Done();
    case Question::StatRoll: return ReturnOrNot(q, "USE STATS", "ROLL AGAIN");
    case Question::NewName:
    case Question::OldName: return LetterGrid(q);
    case Question::TryAgain:
    case Question::Pit:
    case Question::QuitConfirm:
    case Question::SaveConfirm: return YesNo(q);
    case Question::Stairs: {
      CAnswers a(q, AnswerForm::Choices);
      if (state.stairsUp) a.Bound("UP", C::Up);
      if (state.stairsDown) a.Bound("DOWN", C::Down);
      // "sTAY": any other key stays, and S is the one the game lights.
      return a.Bound("STAY", C::Stay).Done();
    }
    case Question::Altar: return ReturnOrNot(q, "WORSHIP", "IGNORE");
    case Question::AltarDonate: return ReturnOrNo(q, "DONATE");
    case Question::AltarGold:
    case Question::CubeNumber: return Keypad(q);
    case Question::Fountain: return ReturnOrNo(q, "DRINK");
    case Question::Cube: return ReturnOrNo(q, "WALK IN");
    case Question::Throne:
      return CAnswers(q, AnswerForm::Choices)
          .Bound("PRY", C::Pry)
          .Bound("SIT", C::Sit)
          .Bound("READ", C::Read)
          .Bound("IGNORE", C::Ignore)
          .Done();
    case Question::Box:
      return CAnswers(q, AnswerForm::Choices).Bound("PUSH", C::Push).Bound("IGNORE", C::Ignore).Done();
    case Question::BoxButton:
      return CAnswers(q, AnswerForm::Choices)
          .Bound("RED", C::Red)
          .Bound("GREEN", C::Green)
          .Bound("YELLOW", C::Yellow)
          .Bound("BLUE", C::Blue)
          .Bound("STOP", C::Stop)
          .Done();
    case Question::Treasure:
    case Question::Item: return ReturnOrNot(q, "PICK IT UP", "LEAVE IT");
    case Question::Chest: return ReturnOrNot(q, "OPEN IT", "IGNORE IT");
    case Question::Approach: return ReturnOrNot(q, "APPROACH", "LEAVE");
    case Question::FightMenu: {
      CAnswers a(q, AnswerForm::Choices);
      a.Bound("FIGHT", C::Fight).Bound("CAST", C::Cast).Bound("EVADE", C::Evade);
      if (state.inFight) a.Bound("WAIT", C::Wait);
      return a.Done();
    }
    case Question::Inn:
      return CAnswers(q, AnswerForm::Choices).Bound("TO DUNGEON", C::Accept).Bound("SAVE", C::Save).Done();
    case Question::SpellLevel: {
      CAnswers a(q, AnswerForm::Choices);
      for (int d = 1; d <= state.spellLevels && d <= 9; ++d) a.Key(kDigitLabels[d], uint32_t('0' + d));
      // In a fight any other key gives the cast up; exploring, only a level
      // the hero does not have does.
      return state.inFight ? a.Other("BACK").Done() : a.Key("BACK", '0').Done();
    }
    case Question::SpellNumber: {
      CAnswers a(q, AnswerForm::Choices);
      for (int n = 1; n <= 6; ++n) {
        if (state.spellNumbers & (1u << n)) a.Key(kDigitLabels[n], uint32_t('0' + n));
      }
      return a.Bound("LIST", C::List).Key("BACK", KEY_RETURN).Done();
    }
    case Question::SpellList:
    case Question::Help: return CAnswers(q, AnswerForm::Choices).Other("CONTINUE").Done();
    case Question::Hold: return ReturnOrNot(q, "KILL", "LET GO");
    case Question::SpellDirection:
      return CAnswers(q, AnswerForm::Directions)
          .Bound("NORTH", C::North)
          .Bound("SOUTH", C::South)
          .Bound("WEST", C::West)
          .Bound("EAST", C::East)
          .Done();
    case Question::TeleportOffset:
      return CAnswers(q, AnswerForm::Choices).Bound("+1", C::More).Bound("-1", C::Less).Bound("OK", C::Accept).Done();
  }
  AnswerSet none;
  none.question = q;
  return none;
}

AnswerSet AllAnswersOf(Question question) {
  QuestionState every;
  every.question = question;
  every.inFight = true;
  return AnswersOf(every);
}

bool IsFixedKey(Question question, uint32_t key) {
  switch (question) {
    case Question::NewName:
    case Question::OldName:
      return IsLetterKey(key) || IsDigitKey(key) || key == KEY_BACKSPACE || key == KEY_RETURN;
    case Question::AltarGold:
    case Question::CubeNumber: return IsDigitKey(key) || key == KEY_BACKSPACE || key == KEY_RETURN;
    case Question::SpellLevel: return IsDigitKey(key);
    case Question::SpellNumber: return IsDigitKey(key) || key == KEY_RETURN;
    default: return false;
  }
}

bool IsPlayQuestion(Question question) { return question >= Question::Pit; }
