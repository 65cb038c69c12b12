// The pad as every host sees it: what each button gives with nothing
// asked, and the left stick and the triggers read as buttons that press
// once however long they are held.

#include "shell/pad.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Pad, EachButtonGivesItsCommandsOwnKey) {
  const struct {
    PadButton button;
    uint32_t key;  // 0: none
  } cases[] = {
      {PadButton::Up, 'W'},           {PadButton::Down, 'X'},          {PadButton::Left, 'A'},
      {PadButton::Right, 'D'},        {PadButton::A, 'S'},             {PadButton::X, 'C'},
      {PadButton::Y, 'H'},            {PadButton::Start, KEY_F1},      {PadButton::Back, 'Q'},
      {PadButton::LeftShoulder, KEY_F2}, {PadButton::RightShoulder, KEY_F3}, {PadButton::RightTrigger, KEY_F4},
      {PadButton::B, 0},              {PadButton::LeftTrigger, 0},
  };
  for (const auto& c : cases) {
    KeyCommand command{};
    const bool gives = PadCommand(c.button, command);
    EXPECT_EQ(gives ? BindingOf(command).keys[0] : 0u, c.key) << PadButtonName(c.button);
  }
}

TEST(Pad, TheStickPressesOnceAWayPushedAndLetsGoComingBack) {
  const struct {
    int32_t x, y;
    int pressed;  // a PadButton, or -1 for none
  } moves[] = {
      {0, 0, -1},
      {0, -10000, -1},                     // not half way
      {0, -20000, int(PadButton::Up)},     // half way up
      {3000, -32767, -1},                  // held: no second press
      {0, -12000, -1},                     // still over a third
      {0, -9000, -1},                      // back: let go
      {0, -20000, int(PadButton::Up)},     // pushed again
      {25000, -10000, int(PadButton::Right)},  // turned right: right, at once
      {-30000, 2000, int(PadButton::Left)},
      {1000, 30000, int(PadButton::Down)},
      {0, 0, -1},
  };
  CStickButtons stick;
  for (const auto& m : moves) {
    const CStickButtons::Change change = stick.Move(m.x, m.y);
    EXPECT_EQ(change.pressed ? int(change.button) : -1, m.pressed) << m.x << "," << m.y;
  }
  CTriggerButton trigger;
  const std::vector<std::pair<int32_t, bool>> pulls = {
      {0, false}, {15000, false}, {20000, true}, {32767, false}, {12000, false}, {9000, false}, {17000, true}};
  for (const auto& [value, pressed] : pulls) EXPECT_EQ(trigger.Move(value), pressed) << value;
}

}  // namespace
