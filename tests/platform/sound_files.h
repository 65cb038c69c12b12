/*
 * Synthesises test audio so that the tests need no recorded files. Tone makes mono samples in
 * memory, and either writer turns such samples into a file at the given path, which must use the
 * same rate the tone was made with or its pitch and length change.
 */
#pragma once
// Small sound files made by the tests themselves: a tone as 16-bit PCM, as a
// WAV file and as an MP3 file (through libmp3lame).
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace sound_files {

inline std::vector<int16_t> Tone(int rate, int ms, double hz) {
  // Multiplying before dividing keeps short lengths exact: 22050 Hz for 100 ms gives 2205 samples.
  std::vector<int16_t> pcm(size_t(rate) * size_t(ms) / 1000);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(2 * M_PI * hz * double(i) / rate));
  return pcm;
}

// Lowest byte first, as WAV requires, whatever the machine's own order: 22050 is written as 22 56
// 00 00 in hex.
inline void Put32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF));
}
inline void Put16(std::ofstream& out, uint16_t v) {
  out.put(char(v & 0xFF));
  out.put(char(v >> 8));
}

inline void WriteWav(const std::string& path, int rate, const std::vector<int16_t>& pcm) {
  std::ofstream out(path, std::ios::binary);
  uint32_t bytes = uint32_t(pcm.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
  Put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, uint32_t(rate));
  Put32(out, uint32_t(rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, bytes);
  for (int16_t s : pcm) Put16(out, uint16_t(s));
}

inline void WriteMp3(const std::string& path, int rate, std::vector<int16_t> pcm) {
  lame_t lame = lame_init();
  ASSERT_NE(lame, nullptr);
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, rate);
  lame_set_mode(lame, MONO);
  ASSERT_GE(lame_init_params(lame), 0);
  // LAME's worst case for encoding is 1.25 bytes a sample plus 7200; the second 7200 is room for
  // the flush.
  std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 7200);
  int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), mp3.data(), int(mp3.size()));
  ASSERT_GE(n, 0);
  // The encoder holds back samples until a frame is full, so the flush appends the remainder after
  // the first n bytes.
  int tail = lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
  ASSERT_GE(tail, 0);
  lame_close(lame);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(mp3.data()), n + tail);
}

}  // namespace sound_files
