// The XInput pads with a stand-in for XInputGetState: a pad coming and
// going is counted, each press of a button, the stick or a trigger is one
// MSG_PAD_BUTTON however long it is held, and an empty slot is looked at
// only once a second.
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/win32_pad.h"

namespace {

// What the stand-in says of each slot, and how often it was asked.
XINPUT_STATE padState[XUSER_MAX_COUNT];
bool padThere[XUSER_MAX_COUNT];
int asked[XUSER_MAX_COUNT];

DWORD WINAPI StandInGetState(DWORD user, XINPUT_STATE* state) {
  if (user >= XUSER_MAX_COUNT) return ERROR_BAD_ARGUMENTS;
  ++asked[user];
  if (!padThere[user]) return ERROR_DEVICE_NOT_CONNECTED;
  *state = padState[user];
  return ERROR_SUCCESS;
}

struct Posted {
  uint32_t message;
  uint64_t wParam;
};

TEST(XInputPads, PressesAndPadsAsTheShellTakesThem) {
  for (DWORD u = 0; u < XUSER_MAX_COUNT; ++u) {
    padThere[u] = false;
    padState[u] = XINPUT_STATE{};
    asked[u] = 0;
  }
  CXInputPads pads(StandInGetState);
  ASSERT_TRUE(pads.Loaded());
  std::vector<Posted> posted;
  const auto post = [&posted](const ShellMessage& m) { posted.push_back(Posted{m.message, m.wParam}); };
  uint32_t now = 5000;
  const auto poll = [&](uint32_t after) {
    now += after;
    posted.clear();
    return pads.Poll(now, post);
  };
  const auto pressed = [&posted]() {
    std::vector<int> buttons;
    for (const Posted& p : posted) {
      if (p.message == MSG_PAD_BUTTON) buttons.push_back(int(p.wParam));
    }
    return buttons;
  };

  // No pad: nothing, and the next look a second away.
  EXPECT_EQ(poll(0), 1000u);
  EXPECT_TRUE(posted.empty());
  // A pad comes, A held as it comes: counted, no press.
  padThere[1] = true;
  padState[1].Gamepad.wButtons = XINPUT_GAMEPAD_A;
  EXPECT_EQ(poll(500), 1000u) << "an empty slot is looked at once a second";
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(poll(500), 16u);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, uint32_t(MSG_PAD_COUNT));
  EXPECT_EQ(posted[0].wParam, 1u);

  const struct {
    WORD buttons;
    SHORT lx, ly;
    BYTE left, right;
    std::vector<int> presses;
  } steps[] = {
      {0, 0, 0, 0, 0, {}},
      {XINPUT_GAMEPAD_A, 0, 0, 0, 0, {int(PadButton::A)}},
      {XINPUT_GAMEPAD_A, 0, 0, 0, 0, {}},  // held
      {0, 0, 0, 0, 0, {}},
      {XINPUT_GAMEPAD_A, 0, 0, 0, 0, {int(PadButton::A)}},
      {XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_START | XINPUT_GAMEPAD_A, 0, 0, 0, 0,
       {int(PadButton::Up), int(PadButton::Start)}},
      {XINPUT_GAMEPAD_LEFT_SHOULDER | XINPUT_GAMEPAD_RIGHT_SHOULDER | XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y |
           XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_BACK,
       0, 0, 0, 0,
       {int(PadButton::B), int(PadButton::X), int(PadButton::Y), int(PadButton::LeftShoulder),
        int(PadButton::RightShoulder), int(PadButton::Back)}},
      {0, 0, 30000, 0, 0, {int(PadButton::Up)}},  // XInput's stick up is the pad's up
      {0, 0, 25000, 0, 0, {}},
      {0, -30000, 0, 0, 0, {int(PadButton::Left)}},
      {0, 0, -30000, 0, 0, {int(PadButton::Down)}},
      {0, 0, 0, 0, 255, {int(PadButton::RightTrigger)}},
      {0, 0, 0, 200, 255, {int(PadButton::LeftTrigger)}},
      {0, 0, 0, 0, 0, {}},
  };
  for (const auto& step : steps) {
    padState[1].Gamepad.wButtons = step.buttons;
    padState[1].Gamepad.sThumbLX = step.lx;
    padState[1].Gamepad.sThumbLY = step.ly;
    padState[1].Gamepad.bLeftTrigger = step.left;
    padState[1].Gamepad.bRightTrigger = step.right;
    EXPECT_EQ(poll(16), 16u);
    EXPECT_EQ(pressed(), step.presses) << "buttons " << step.buttons << ", stick " << step.lx << "," << step.ly;
  }

  // The pad goes: counted again; its slot is empty from then on.
  padThere[1] = false;
  const int before = asked[1];
  EXPECT_EQ(poll(16), 1000u);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, uint32_t(MSG_PAD_COUNT));
  EXPECT_EQ(posted[0].wParam, 0u);
  poll(16);
  EXPECT_EQ(asked[1], before + 1) << "an empty slot waits a second";
}

}  // namespace
