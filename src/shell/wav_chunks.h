#pragma once
// The chunks of a RIFF WAVE file, walked in one place for the sound check
// (media_check.cpp) and the decoder (sound_mixer.cpp).

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t WavLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct WavChunk {
  const uint8_t* id;    // four letters: "fmt ", "data", ...
  const uint8_t* body;  // the bytes after the chunk's header
  uint64_t length;      // as the chunk says
  uint64_t room;        // the bytes there are after its header; less than `length`: cut short
  bool Is(const char* name) const { return std::memcmp(id, name, 4) == 0; }
};

// Hands each chunk after the 12 bytes of the RIFF header to `visit`, in
// order, until `visit` returns false; a chunk that runs past the end is the
// last. Chunks are padded to even sizes; a pad byte missing at the very end
// ends the walk, as the end of the file does.
template <typename Visit>
void ForEachWavChunk(const uint8_t* data, size_t size, Visit visit) {
  size_t at = 12;
  while (at <= size && size - at >= 8) {
    const uint8_t* header = data + at;
    const WavChunk chunk{header, header + 8, WavLe32(header + 4), size - at - 8};
    if (!visit(chunk) || chunk.length > chunk.room) return;
    at += size_t(8 + chunk.length + (chunk.length & 1));
  }
}
