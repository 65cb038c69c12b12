/*
 * Maps pad buttons to commands and names, and turns stick and trigger readings into single
 * presses. The stick and the trigger each remember what is held between calls, so the readings of
 * one control must go to the same object in order.
 */
#include "shell/pad.h"

#include <cstdlib>

namespace {

// The gap between the two limits keeps a reading that trembles around one of them from pressing
// again and again.
constexpr int32_t kPressAt = 16384;    // half way
constexpr int32_t kReleaseAt = 10923;  // a third

}  // namespace

bool PadCommand(PadButton button, KeyCommand& command) {
  switch (button) {
    case PadButton::Up: command = KeyCommand::North; return true;
    case PadButton::Down: command = KeyCommand::South; return true;
    case PadButton::Left: command = KeyCommand::West; return true;
    case PadButton::Right: command = KeyCommand::East; return true;
    case PadButton::A: command = KeyCommand::Stay; return true;
    case PadButton::X: command = KeyCommand::Cast; return true;
    case PadButton::Y: command = KeyCommand::Help; return true;
    case PadButton::Start: command = KeyCommand::Save; return true;
    case PadButton::Back: command = KeyCommand::Quit; return true;
    case PadButton::LeftShoulder: command = KeyCommand::RescueScroll; return true;
    case PadButton::RightShoulder: command = KeyCommand::HealingPotion; return true;
    case PadButton::RightTrigger: command = KeyCommand::StrengthPotion; return true;
    // These leave the command untouched.
    case PadButton::B:
    case PadButton::LeftTrigger: break;
  }
  return false;
}

const char* PadButtonName(PadButton button) {
  switch (button) {
    case PadButton::Up: return "UP";
    case PadButton::Down: return "DOWN";
    case PadButton::Left: return "LEFT";
    case PadButton::Right: return "RIGHT";
    case PadButton::A: return "A";
    case PadButton::B: return "B";
    case PadButton::X: return "X";
    case PadButton::Y: return "Y";
    case PadButton::LeftShoulder: return "LB";
    case PadButton::RightShoulder: return "RB";
    case PadButton::LeftTrigger: return "LT";
    case PadButton::RightTrigger: return "RT";
    case PadButton::Start: return "START";
    case PadButton::Back: return "BACK";
  }
  return "";
}

CStickButtons::Change CStickButtons::Move(int32_t x, int32_t y) {
  const int32_t ax = std::abs(x), ay = std::abs(y);
  // The way the stick leans most, and how far.
  const bool across = ax > ay;
  const int32_t reach = across ? ax : ay;
  const int toward = across ? int(x < 0 ? PadButton::Left : PadButton::Right)
                            : int(y < 0 ? PadButton::Up : PadButton::Down);
  // A change of lean lets go even at full reach, and the new direction may press in the same call:
  // with Right held, (5000, 20000) returns Down.
  if (held >= 0) {
    if (reach >= kReleaseAt && toward == held) return {};
    held = -1;
  }
  if (reach <= kPressAt) return {};
  held = toward;
  return Change{true, PadButton(toward)};
}

// The call that lets go returns false too: 17000 gives true, 12000 stays held, 10000 lets go, and
// the next 17000 gives true again.
bool CTriggerButton::Move(int32_t value) {
  if (held) {
    if (value < kReleaseAt) held = false;
    return false;
  }
  if (value <= kPressAt) return false;
  held = true;
  return true;
}
