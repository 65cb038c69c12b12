// The game's sounds: synthesised from text settings, written as WAV or MP3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkmedia {

constexpr int kRate = 22050;

struct Samples {
  std::vector<float> v;  // mono, -1..1
};

// One sound of media/sounds.txt: a file name and its rendered samples.
struct SoundOut {
  std::string name;    // GONG, TELEPORT, ...
  std::string format;  // wav or mp3
  Samples samples;
};

bool RenderSounds(const std::string& path, std::vector<SoundOut>& out, std::string& error);
// The title theme from its score; the result loops without a seam.
bool RenderMusic(const std::string& path, Samples& out, std::string& error);

std::vector<uint8_t> EncodeWav(const Samples& s);
// Empty when the encoder fails.
std::vector<uint8_t> EncodeMp3(const Samples& s);

// A sound for the web page, a tenth of its WAV's size: MP3 at the game's own
// settings, with `kWebWrap` samples around it that the page cuts away after
// decoding (a looping sound's end before its start and its start after its
// end, silence for the others), so the cut falls inside the sound, clear of
// the encoder's edges, and the sound keeps its length to the sample and its
// loop its join. The decoded sound comes out a little quieter (some 0.45 dB):
// the page brings it back to `level`.
constexpr size_t kWebWrap = 2048;
struct WebSound {
  std::vector<uint8_t> bytes;  // empty when the encoder fails
  size_t samples = 0;          // the sound's own length
  size_t skip = 0;             // decoded samples before its first one
  double level = 0;            // its RMS as its WAV holds it (1 = full scale)
};
WebSound EncodeWebSound(const Samples& s, bool loops);

// A small seeded generator for noise: the same seed, the same sound.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // -1..1
  float Bipolar() { return static_cast<float>(Next() >> 8) / 8388608.0f - 1.0f; }
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }

 private:
  uint32_t state_;
};

}  // namespace mkmedia
