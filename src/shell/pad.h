#pragma once
// The gamepad, as every host sees it: its buttons by place (the layout SDL's
// game controllers and XInput share: A the lower face button, B the right,
// X the left, Y the upper), what each gives with no question open, and the
// left stick read as the d-pad. The SDL host (Linux), the Win32 host
// (XInput) and the page (the browser's Gamepad API) hand presses to the
// shell as MSG_PAD_BUTTON and how many pads there are as MSG_PAD_COUNT
// (shell/window_host.h); the flow turns them into the game's keys
// (flow/pad_choices.h). Platform-free.

#include <cstdint>

#include "shell/key_table.h"

// A pad's press in the game's queue of keys (the button in the low byte),
// read at the hand-over against the choices then shown; clear of the other
// marks a queued entry may carry (KEY_WITH_ALT, KEY_CHOSEN,
// KEY_CLOSE_REQUEST).
inline constexpr uint32_t KEY_PAD_PRESS = 1u << 19;
static_assert(KEY_PAD_PRESS != KEY_CLOSE_REQUEST && KEY_PAD_PRESS != KEY_CHOSEN && KEY_PAD_PRESS != KEY_WITH_ALT);

enum class PadButton : uint8_t {
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  X,
  Y,
  LeftShoulder,
  RightShoulder,
  LeftTrigger,
  RightTrigger,
  Start,
  Back,
};
inline constexpr int kPadButtons = int(PadButton::Back) + 1;

// The command a button gives with no question open (the d-pad moves, A
// stays, X casts, Y shows the help picture, Start saves, Back quits, the
// shoulders read the scroll and drink the healing potion, the right trigger
// the strength potion); false for a button that gives none (B, the left
// trigger). On the menus Back is Esc, which ends the game there.
bool PadCommand(PadButton button, KeyCommand& command);
// The button's name on the pad ("A", "START", "LB").
const char* PadButtonName(PadButton button);

// The left stick as four d-pad buttons: a direction is pressed when the
// stick is pushed more than half way that way (the larger of its two
// axes), and let go when it comes back under a third, so a stick held still
// never presses twice. Axes from -32768 to 32767, y growing downwards.
class CStickButtons {
 public:
  struct Change {
    bool pressed = false;  // false: nothing changed
    PadButton button = PadButton::Up;
  };
  // The direction newly pressed by the stick at (x, y), if any; a direction
  // given up in between is simply let go (only presses count).
  Change Move(int32_t x, int32_t y);

 private:
  int held = -1;  // a PadButton of the d-pad, or -1
};

// A trigger (0 at rest to 32767 pulled) as a button: pressed past half way,
// let go under a third. True when newly pressed.
class CTriggerButton {
 public:
  bool Move(int32_t value);

 private:
  bool held = false;
};
