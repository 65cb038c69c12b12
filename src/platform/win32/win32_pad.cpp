/*
 * Turns snapshots of pad state into press messages by comparing each with the one before. Poll
 * reads the slots that are due, and each slot keeps its last button word, its stick and trigger
 * trackers and the time of its next look. A button held down is posted once, and its release posts
 * nothing.
 */
#include "platform/win32/win32_pad.h"

namespace {

constexpr uint32_t kPollMs = 16;
constexpr uint32_t kLookMs = 1000;

constexpr struct {
  WORD bit;
  PadButton button;
} kButtons[] = {
    {XINPUT_GAMEPAD_DPAD_UP, PadButton::Up},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadButton::Down},
    {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::Left},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::Right},
    {XINPUT_GAMEPAD_A, PadButton::A},
    {XINPUT_GAMEPAD_B, PadButton::B},
    {XINPUT_GAMEPAD_X, PadButton::X},
    {XINPUT_GAMEPAD_Y, PadButton::Y},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, PadButton::LeftShoulder},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, PadButton::RightShoulder},
    {XINPUT_GAMEPAD_START, PadButton::Start},
    {XINPUT_GAMEPAD_BACK, PadButton::Back},
};

}  // namespace

// `out` cannot overflow, since the table has 12 entries and each adds at most one press. From
// 0x1000 (A) to 0x3000 (A and B) only B is new, so the result is 1.
int PadPressesOf(WORD was, WORD now, PadButton (&out)[16]) {
  int n = 0;
  for (const auto& b : kButtons) {
    if ((now & b.bit) && !(was & b.bit)) out[n++] = b.button;
  }
  return n;
}

CXInputPads::CXInputPads(GetState stand) : getState(stand) {
  if (getState != nullptr) return;
  for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
    library = LoadLibraryW(name);
    if (library == nullptr) continue;
    getState = reinterpret_cast<GetState>(reinterpret_cast<void*>(GetProcAddress(library, "XInputGetState")));
    // A library is kept only if it has the function; otherwise it is freed and the next name
    // tried.
    if (getState != nullptr) break;
    FreeLibrary(library);
    library = nullptr;
  }
}

CXInputPads::~CXInputPads() {
  if (library != nullptr) FreeLibrary(library);
}

int CXInputPads::Count() const {
  int n = 0;
  for (const Slot& slot : slots) n += slot.connected ? 1 : 0;
  return n;
}

uint32_t CXInputPads::Poll(uint32_t nowMs, const Post& post) {
  if (getState == nullptr) return kLookMs;
  const int before = Count();
  for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user) {
    Slot& slot = slots[user];
    // The signed difference survives the clock's wrap: nowMs 0xFFFFFFF0 against nextLook 0x10
    // gives -32, so not yet due.
    if (!slot.connected && int32_t(nowMs - slot.nextLook) < 0) continue;
    XINPUT_STATE state{};
    if (getState(user, &state) != ERROR_SUCCESS) {
      // Clears the old buttons and trackers too, so a returning pad starts afresh.
      slot = Slot{};
      slot.nextLook = nowMs + kLookMs;
      continue;
    }
    const XINPUT_GAMEPAD& pad = state.Gamepad;
    if (!slot.connected) {
      // Whatever is held as it comes is no press.
      slot.connected = true;
      slot.buttons = pad.wButtons;
    }
    PadButton pressed[16];
    const int n = PadPressesOf(slot.buttons, pad.wButtons, pressed);
    slot.buttons = pad.wButtons;
    for (int i = 0; i < n; ++i) post(ShellMessage{MSG_PAD_BUTTON, uint64_t(pressed[i]), 1});
    // XInput's stick grows upwards; the pad's downwards.
    const CStickButtons::Change change = slot.stick.Move(pad.sThumbLX, -int32_t(pad.sThumbLY));
    if (change.pressed) post(ShellMessage{MSG_PAD_BUTTON, uint64_t(change.button), 1});
    // Scales 0..255 to 0..32640, within a signed 16-bit axis.
    if (slot.left.Move(int32_t(pad.bLeftTrigger) * 128)) {
      post(ShellMessage{MSG_PAD_BUTTON, uint64_t(PadButton::LeftTrigger), 1});
    }
    if (slot.right.Move(int32_t(pad.bRightTrigger) * 128)) {
      post(ShellMessage{MSG_PAD_BUTTON, uint64_t(PadButton::RightTrigger), 1});
    }
  }
  // Only totals are compared, so one pad leaving as another arrives posts no count.
  const int after = Count();
  // The pads' choices are drawn beside the picture (lParam 1).
  if (after != before) post(ShellMessage{MSG_PAD_COUNT, uint64_t(after), 1});
  return after > 0 ? kPollMs : kLookMs;
}
