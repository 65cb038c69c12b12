#pragma once
// What a platform backend gives the kit and the programs: one backend library
// per platform (src/platform/sdl, src/platform/win32, ...) defines these, and
// a program links exactly one of them. The kit and the game never see the
// platform's own headers; this file is the whole seam besides the window host
// (window_host.h), the sound backend (sound_kit.h) and the clock (clock.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/clock.h"
#include "shell/sound_kit.h"
#include "shell/window_host.h"

// A decoded picture: width x height pixels of 0x00RRGGBB, row-major.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Decodes a PNG file's bytes with the platform's own decoder; any alpha is
// dropped. False, with the decoder's reason in `why`, for a damaged picture.
// Any thread.
bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& why);

// Raises the calling thread's priority a little; best effort (a raised
// priority needs rights most players do not have).
void RaiseThreadPriority();

// The desktop window host, the sound output (silent without a device) and
// the real clock of the programs.
std::unique_ptr<IWindowHost> CreateWindowHost();
std::unique_ptr<ISoundBackend> CreateSoundBackend();
std::unique_ptr<IClock> CreateRealClock();
