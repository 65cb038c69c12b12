// The Windows pad test's stand-in for XInput (built as xinput1_4.dll for
// the test's copy of the game only): XInputGetState reads the last line of
// the file named by MIRK_XINPUT_STATE each time it is asked. "none": no pad;
// "buttons 0x1000": a pad in the first slot with those XInput buttons held
// (sticks and triggers at rest). The other slots stay empty.
#include <windows.h>
#include <xinput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" __declspec(dllexport) DWORD WINAPI XInputGetState(DWORD user, XINPUT_STATE* state) {
  if (state == nullptr) return ERROR_BAD_ARGUMENTS;
  if (user != 0) return ERROR_DEVICE_NOT_CONNECTED;
  const char* path = std::getenv("MIRK_XINPUT_STATE");
  FILE* file = path ? std::fopen(path, "r") : nullptr;
  if (file == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
  char line[128] = "none";
  char last[128] = "none";
  while (std::fgets(line, sizeof line, file)) std::memcpy(last, line, sizeof line);
  std::fclose(file);
  unsigned buttons = 0;
  if (std::sscanf(last, "buttons %x", &buttons) != 1) return ERROR_DEVICE_NOT_CONNECTED;
  std::memset(state, 0, sizeof *state);
  static DWORD packet = 0;
  state->dwPacketNumber = ++packet;
  state->Gamepad.wButtons = WORD(buttons);
  return ERROR_SUCCESS;
}
