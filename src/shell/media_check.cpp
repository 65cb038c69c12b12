/*
 * Finds out whether a picture or sound file is usable and words the result for the player. An
 * empty string means no problem all the way through, so the first non-empty answer can be passed
 * on as it is. Files are read whole under a size cap; a picture then goes to the platform's
 * decoder, while a sound is recognised by its first bytes and walked chunk by chunk or frame by
 * frame.
 */
#include "shell/media_check.h"

#include <cstring>
#include <optional>

#include "files/files.h"
#include "shell/platform.h"
#include "shell/wav_chunks.h"

namespace {

// Far above any picture or sound of the game.
constexpr size_t kMaxMediaBytes = size_t(64) << 20;

std::string ReadProblem(const std::string& path, std::string& bytes) {
  const files::ReadStatus status = files::ReadWholeFile(path, kMaxMediaBytes, bytes);
  return status == files::ReadStatus::Ok ? "" : files::Describe(status);
}

// RIFF WAVE: a format chunk of PCM, and a data chunk as long as it says.
std::string WavProblem(const uint8_t* data, size_t size) {
  bool format = false;
  // Unset means undecided, while an empty string is already the verdict that the sound is whole.
  std::optional<std::string> problem;
  ForEachWavChunk(data, size, [&](const WavChunk& chunk) {
    if (chunk.Is("fmt ")) {
      // This must come before the body is read below: it makes sure the two tag bytes are there.
      if (chunk.length < 16 || chunk.length > chunk.room) {
        problem = "damaged (its format part is broken)";
        return false;
      }
      const uint32_t tag = uint32_t(chunk.body[0]) | uint32_t(chunk.body[1]) << 8;
      if (tag != 1) {
        problem = "damaged (not plain PCM sound)";
        return false;
      }
      format = true;
    } else if (chunk.Is("data")) {
      // A data chunk settles the matter and ends the walk, so chunks after it are not looked at.
      problem = !format ? "damaged (sound data before its format)" : chunk.length > chunk.room ? "cut short" : "";
      return false;
    }
    if (chunk.length > chunk.room) problem = "cut short";
    return true;
  });
  if (problem) return *problem;
  return format ? "damaged (no sound data)" : "damaged (no format part)";
}

// The length of the layer III frame whose header is at `h`; 0 when the four
// bytes are not one.
size_t Mp3FrameLength(const uint8_t* h) {
  Mp3Frame frame;
  return ReadMp3Frame(h, frame) ? frame.bytes : 0;
}

// An optional ID3v2 tag, then layer III frames one after the other to the end
// (an ID3v1 tag may close the file). A frame that runs past the end means the
// file was cut; anything else between frames means it is damaged.
std::string Mp3Problem(const uint8_t* data, size_t size) {
  size_t at = Mp3AudioStart(data, size);
  if (at > size) return "cut short";
  size_t frames = 0;
  while (at < size) {
    // Tested before the frame header, since TAG has no sync bits and would be reported as damage.
    if (size - at == 128 && std::memcmp(data + at, "TAG", 3) == 0) break;
    if (size - at < 4) return "cut short";
    const size_t length = Mp3FrameLength(data + at);
    // Zero means no header. Stopping here also makes each pass move forward, so the loop ends.
    if (length < 4) return frames == 0 ? "damaged (no MP3 sound in it)" : "damaged (broken between its frames)";
    if (length > size - at) return "cut short";
    at += length;
    ++frames;
  }
  return frames == 0 ? "damaged (no MP3 sound in it)" : "";
}

}  // namespace

bool ReadMp3Frame(const uint8_t* h, Mp3Frame& out) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
  const int version = (h[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  const int layer = (h[1] >> 1) & 3;    // 1: layer III
  const int rateIndex = (h[2] >> 4) & 15;
  const int hzIndex = (h[2] >> 2) & 3;
  // Besides refusing reserved values, this keeps the lookups below in range: the rate tables hold
  // 15 entries, the frequency table 3. Rate index 0 names no bit rate, so no frame length could be
  // worked out from it.
  if (version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 || hzIndex == 3) return false;
  static constexpr int kRatesV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static constexpr int kRatesV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static constexpr int kHzV1[3] = {44100, 48000, 32000};
  const bool v1 = version == 3;
  out.bitrate = (v1 ? kRatesV1[rateIndex] : kRatesV2[rateIndex]) * 1000;
  out.rate = kHzV1[hzIndex] / (v1 ? 1 : version == 2 ? 2 : 4);
  out.channels = (h[3] >> 6) == 3 ? 1 : 2;
  out.padding = (h[2] >> 1) & 1;
  // Integer division drops the fraction: 128000 bits a second at 44100 Hz gives 144 * 128000 /
  // 44100 = 417 bytes, or 418 with padding.
  out.bytes = size_t((v1 ? 144 : 72) * out.bitrate / out.rate + out.padding);
  return true;
}

size_t Mp3AudioStart(const uint8_t* data, size_t size) {
  if (size < 10 || std::memcmp(data, "ID3", 3) != 0) return 0;
  // Seven bits count in each size byte: 0, 0, 2, 1 gives 2 * 128 + 1 = 257, so the frames start at
  // 267, after the ten header bytes.
  const size_t tag = size_t(data[6] & 0x7F) << 21 | size_t(data[7] & 0x7F) << 14 | size_t(data[8] & 0x7F) << 7 |
                     size_t(data[9] & 0x7F);
  return 10 + tag;
}

// The remedy follows the closing quote directly, so it has to bring its own punctuation or space.
std::string MissingOrIncorrect(const char* kind, const std::string& name, const std::string& remedy) {
  return std::string("Missing or incorrect ") + kind + ": \"" + name + "\"" + remedy;
}

namespace {

constexpr const char* kReinstall = ". Please install the game again.";

}  // namespace

std::string MissingMediaFileText(const std::string& path) { return MissingOrIncorrect("file", path, kReinstall); }

std::string MissingMediaFolderText(const std::string& name, const std::vector<std::string>& looked) {
  std::string places;
  for (const std::string& place : looked) places += (places.empty() ? "" : " or ") + place;
  if (places.empty()) places = "beside the program";
  return MissingOrIncorrect("folder", name, " (looked for " + places + ")" + kReinstall);
}

std::string MediaProblemText(const std::string& path, const std::string& problem) {
  return "mirkholme: media file " + path + " is " + problem + "; the game goes on without it";
}

std::string PictureFileProblem(const std::string& path) {
  std::string bytes;
  std::string problem = ReadProblem(path, bytes);
  if (!problem.empty()) return problem;
  DecodedPicture picture;
  std::string why;
  if (!DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture, why))
    return "damaged (" + (why.empty() ? std::string("not a PNG picture") : why) + ")";
  return "";
}

std::string SoundFileProblem(const std::string& path) {
  std::string bytes;
  std::string problem = ReadProblem(path, bytes);
  if (!problem.empty()) return problem;
  return SoundBytesProblem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string SoundBytesProblem(const uint8_t* data, size_t size) {
  // The size tests come first because the comparisons read up to 12 and 4 bytes; an empty file
  // falls through to the last answer.
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
    return WavProblem(data, size);
  if (size >= 4 && (std::memcmp(data, "ID3", 3) == 0 || Mp3FrameLength(data) != 0)) return Mp3Problem(data, size);
  return "damaged (neither a WAV nor an MP3 sound)";
}
