#include "flow/pad_choices.h"

#include <string>

namespace {

// The plain font lights lower-case letters: the chosen answer is lit.
std::string Lit(const char* label) {
  std::string text = label;
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return text;
}

// The answer whose key is the own key of `command`, or -1.
int AnswerOfCommand(const AnswerSet& answers, KeyCommand command) {
  const uint32_t key = BindingOf(command).keys[0];
  for (int i = 0; i < answers.count; ++i) {
    if (answers.answers[i].key == key) return i;
  }
  return -1;
}

// A little black between the picture and the panel's text.
constexpr int kMargin = 8;

// What the buttons do, one line each, the button's name lit.
struct HintLine {
  const char* button;
  const char* does;
};

}  // namespace

void CPadChoices::Offer(const AnswerSet& offered) {
  if (spent) {
    spent = false;
    dirty = true;
  }
  if (offered == answers) return;
  answers = offered;
  selected = 0;
  dirty = true;
}

void CPadChoices::Spend() {
  if (answers.count == 0 || spent) return;
  spent = true;
  dirty = true;
}

int CPadChoices::Columns() const {
  switch (answers.form) {
    // A marker and three letters a cell ("DEL"), three cells a row.
    case AnswerForm::Name:
    case AnswerForm::Number: return 3;
    default: return 1;
  }
}

void CPadChoices::Move(int across, int down) {
  const int columns = Columns();
  const int count = answers.count;
  if (count == 0) return;
  int next = selected;
  if (columns == 1) {
    next = (selected + across + down + count) % count;
  } else {
    const int rows = (count + columns - 1) / columns;
    int row = selected / columns;
    int column = selected % columns;
    column = (column + across + columns) % columns;
    row = (row + down + rows) % rows;
    next = row * columns + column;
    // The last row may be short: the nearest cell of it.
    if (next >= count) next = down != 0 ? count - 1 : row * columns;
  }
  if (next != selected) {
    selected = next;
    dirty = true;
  }
}

uint32_t CPadChoices::Press(PadButton button) {
  KeyCommand command{};
  if (spent) return 0;
  if (answers.count == 0) {
    // Nothing asked: the button's command, as its own key gives it.
    return PadCommand(button, command) ? BindingOf(command).keys[0] : 0;
  }
  // On the menus Back is Esc, which ends the game there.
  if (button == PadButton::Back) return IsPlayQuestion(answers.question) ? 0 : KEY_ESCAPE;
  const bool grid = answers.form == AnswerForm::Name || answers.form == AnswerForm::Number;
  switch (button) {
    case PadButton::Up:
    case PadButton::Down:
    case PadButton::Left:
    case PadButton::Right:
      if (answers.form == AnswerForm::Directions) {
        PadCommand(button, command);
        const int i = AnswerOfCommand(answers, command);
        return i >= 0 ? answers.answers[i].key : 0;
      }
      Move(button == PadButton::Left ? -1 : button == PadButton::Right ? 1 : 0,
           button == PadButton::Up ? -1 : button == PadButton::Down ? 1 : 0);
      return 0;
    case PadButton::A:
      return answers.form == AnswerForm::Directions ? 0 : answers.answers[selected].key;
    case PadButton::B:
      return grid ? KEY_BACKSPACE : 0;
    case PadButton::Start:
      if (grid) return KEY_RETURN;
      break;
    default:
      break;
  }
  // A command's button gives its key where the question takes that key as
  // an answer: X casts at the fight menu, Start saves at the inn.
  if (!grid && PadCommand(button, command)) {
    const int i = AnswerOfCommand(answers, command);
    if (i >= 0) return answers.answers[i].key;
  }
  return 0;
}

void CPadChoices::Draw(CSurface& panel, const CBitmapFont& plain) {
  dirty = false;
  panel.FillRect(nullptr, 0);
  if (spent) return;
  const int width = panel.GetWidth();
  const int columns = Columns();
  // A grid's cell: the marker and three letters, on the font's cells.
  const int cell = columns == 1 ? width - kMargin : 4 * FONT_CELL;
  const int top = 16;
  // Every line on a row of 16-pixel cells, one free between two.
  const int step = 32;
  if (answers.count == 0) {
    // Nothing asked: the pad's commands.
    static const HintLine kCommands[] = {{"PAD", "MOVE"},      {"a", "STAY"},      {"x", "CAST"},
                                         {"y", "HELP"},        {"START", "SAVE"},  {"BACK", "QUIT"},
                                         {"LB", "SCROLL"},     {"RB", "HEALING"},  {"RT", "STRENGTH"}};
    int y = top;
    for (const HintLine& line : kCommands) {
      std::string text = line.button;
      text.resize(text.size() < 4 ? 4 : text.size() + 1, ' ');
      text += line.does;
      panel.DrawText(kMargin, y, text.c_str(), plain);
      y += step;
    }
    return;
  }
  for (int i = 0; i < answers.count; ++i) {
    const int x = kMargin + (i % columns) * cell;
    const int y = top + (i / columns) * step;
    const Answer& a = answers.answers[i];
    if (i == selected) panel.DrawText(x, y, ">", plain);
    panel.DrawText(x + 16, y, i == selected ? Lit(a.label).c_str() : a.label, plain);
  }
  // What the buttons do here, at the foot of the panel.
  const HintLine* hints = nullptr;
  int count = 0;
  static const HintLine kList[] = {{"a", "CHOOSE"}};
  static const HintLine kWays[] = {{"PAD", "THE WAY"}};
  static const HintLine kEntry[] = {{"a", "TYPE"}, {"b", "DEL"}, {"START", "OK"}};
  switch (answers.form) {
    case AnswerForm::Choices: hints = kList; count = 1; break;
    case AnswerForm::Directions: hints = kWays; count = 1; break;
    default: hints = kEntry; count = 3; break;
  }
  int y = panel.GetHeight() - 16 - 16 * count;
  for (int i = 0; i < count; ++i) {
    const std::string text = std::string(hints[i].button) + " " + hints[i].does;
    panel.DrawText(kMargin, y, text.c_str(), plain);
    y += 16;
  }
}
