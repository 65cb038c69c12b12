#pragma once
// Gamepads through XInput, loaded when the game starts (xinput1_4.dll,
// else xinput1_3.dll, else xinput9_1_0.dll), so that a machine without any
// starts and plays on the keyboard as ever. The window host polls the four
// pad slots from its window thread: a pad there is read 60 times a second,
// an empty slot looked at once a second (XInput is slow to say a slot is
// empty), and every press becomes MSG_PAD_BUTTON, every change of how many
// pads there are MSG_PAD_COUNT (shell/pad.h).

#include <cstdint>
#include <functional>

#include "platform/win32/win32.h"
#include "shell/pad.h"
#include "shell/window_host.h"

#include <xinput.h>

class CXInputPads {
 public:
  using GetState = DWORD(WINAPI*)(DWORD user, XINPUT_STATE* state);
  using Post = std::function<void(const ShellMessage&)>;

  // With `getState` (a stand-in in the tests), or loaded from the system.
  explicit CXInputPads(GetState getState = nullptr);
  ~CXInputPads();
  CXInputPads(const CXInputPads&) = delete;
  CXInputPads& operator=(const CXInputPads&) = delete;

  bool Loaded() const { return getState != nullptr; }
  // The slots due at `nowMs` read, their presses posted. Returns how long
  // to wait before the next poll (16 ms with a pad there, else 1000).
  uint32_t Poll(uint32_t nowMs, const Post& post);
  int Count() const;

 private:
  struct Slot {
    bool connected = false;
    uint32_t nextLook = 0;
    WORD buttons = 0;
    CStickButtons stick;
    CTriggerButton left, right;
  };

  HMODULE library = nullptr;
  GetState getState = nullptr;
  Slot slots[XUSER_MAX_COUNT];
};

// The presses of XInput's buttons going from `was` to `now`, in the pad's
// order; the pad's buttons of XInput's bits.
int PadPressesOf(WORD was, WORD now, PadButton (&out)[16]);
