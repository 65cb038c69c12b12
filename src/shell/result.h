#pragma once
// Result codes of the shell, the display kit and the sound kit, in the
// platform's HRESULT style: negative = failure, 0 = success.

#include <cstdint>

inline constexpr int32_t RESULT_OK = 0;
inline constexpr int32_t E_FAIL = int32_t(0x80004005u);
inline constexpr int32_t E_INVALIDARG = int32_t(0x80070057u);
inline constexpr int32_t E_OUTOFMEMORY = int32_t(0x8007000Eu);

// Display kit codes.
inline constexpr int32_t KIT_FRAME_LATE = 0x48660100;                   // success: the frame is late
inline constexpr int32_t KIT_BACKBUFFER_LOST = int32_t(0xC86600F0u);    // fetch the back buffer again
inline constexpr int32_t KIT_MISSING_LIBRARY = int32_t(0xC8660130u);    // the platform graphics library is missing
inline constexpr int32_t KIT_FILE_NOT_FOUND = int32_t(0xC8660110u);     // a picture could not be read
inline constexpr int32_t KIT_NOT_OPEN = int32_t(0xC8660120u);           // the display or input is not open
inline constexpr int32_t KIT_NO_DEVICE = int32_t(0xC8660140u);          // no screen to present on

inline constexpr bool Failed(int32_t result) { return result < 0; }
inline constexpr bool Succeeded(int32_t result) { return result >= 0; }
