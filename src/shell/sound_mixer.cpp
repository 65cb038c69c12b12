#include "shell/sound_mixer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "files/files.h"

#include "shell/wav_chunks.h"

namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

namespace {

// Where a WAV file's samples lie and what they are.
struct WavLayout {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  size_t offset = 0;  // of the first sample in the file
  size_t frames = 0;  // whole frames there
};

bool ReadWavLayout(const uint8_t* data, size_t size, WavLayout& layout, std::string& why) {
  layout = WavLayout{};
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    why = "not a WAV file";
    return false;
  }
  const uint8_t* pcm = nullptr;
  size_t pcmBytes = 0;
  bool damaged = false;
  ForEachWavChunk(data, size, [&](const WavChunk& chunk) {
    if (chunk.Is("fmt ")) {
      if (chunk.length < 16 || chunk.length > chunk.room) {
        why = "damaged format chunk";
        damaged = true;
        return false;
      }
      const uint16_t format = Le16(chunk.body);
      layout.channels = Le16(chunk.body + 2);
      layout.rate = int(WavLe32(chunk.body + 4));
      layout.bits = Le16(chunk.body + 14);
      if (format != 1 || (layout.channels != 1 && layout.channels != 2) || (layout.bits != 8 && layout.bits != 16) ||
          layout.rate < 1000 || layout.rate > 384000) {
        why = "only 8- or 16-bit PCM in one or two channels";
        damaged = true;
        return false;
      }
    } else if (chunk.Is("data")) {
      pcm = chunk.body;
      pcmBytes = size_t(std::min(chunk.length, chunk.room));  // a file cut short plays what it has
    }
    return true;
  });
  if (damaged) return false;
  if (layout.bits == 0 || !pcm) {
    why = layout.bits == 0 ? "no format chunk" : "no sound data";
    return false;
  }
  layout.offset = size_t(pcm - data);
  layout.frames = pcmBytes / (size_t(layout.bits / 8) * size_t(layout.channels));
  return true;
}

void ConvertSamples(const uint8_t* data, const WavLayout& layout, PcmSound& out) {
  const uint8_t* pcm = data + layout.offset;
  const size_t count = layout.frames * size_t(layout.channels);
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    out.samples[i] = layout.bits == 16 ? int16_t(Le16(pcm + 2 * i)) : int16_t((int(pcm[i]) - 128) << 8);
  }
}

// Far above any sound of the game.
constexpr uint64_t kMaxSoundBytes = uint64_t(64) << 20;

}  // namespace

bool DecodeWav(const uint8_t* data, size_t size, PcmSound& out, std::string& why) {
  out = PcmSound{};
  WavLayout layout;
  if (!ReadWavLayout(data, size, layout, why)) return false;
  out.rate = layout.rate;
  out.channels = layout.channels;
  ConvertSamples(data, layout, out);
  return true;
}

bool ReadSoundFile(const std::string& path, Mp3Decoder decodeMp3, PcmSound& out, std::string& why) {
  out = PcmSound{};
  files::CInputFile file;
  const files::ReadStatus opened = file.Open(path);
  if (opened != files::ReadStatus::Ok) {
    why = files::Describe(opened);
    return false;
  }
  if (file.Size() > kMaxSoundBytes) {
    why = files::Describe(files::ReadStatus::TooLarge);
    return false;
  }
  // The file goes into the very buffer its samples will be kept in.
  const size_t size = size_t(file.Size());
  std::vector<int16_t> buffer((size + 1) / 2);
  auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
  for (size_t done = 0; done < size;) {
    const int64_t got = file.Read(bytes + done, size - done);
    if (got <= 0) {
      why = files::Describe(files::ReadStatus::Failed);
      return false;
    }
    done += size_t(got);
  }
  file.Close();
  if (size < 4 || std::memcmp(bytes, "RIFF", 4) != 0) {
    if (!decodeMp3) {
      why = "not a WAV file";
      return false;
    }
    return decodeMp3(bytes, size, out, why);
  }
  WavLayout layout;
  if (!ReadWavLayout(bytes, size, layout, why)) return false;
  out.rate = layout.rate;
  out.channels = layout.channels;
  if (layout.bits == 16 && std::endian::native == std::endian::little) {
    // Stored as they are played: the samples move to the front, in place.
    const size_t count = layout.frames * size_t(layout.channels);
    std::memmove(buffer.data(), bytes + layout.offset, count * sizeof(int16_t));
    buffer.resize(count);
    out.samples = std::move(buffer);
  } else {
    ConvertSamples(bytes, layout, out);
  }
  return true;
}

PcmSound Resample(const PcmSound& in, int rate) {
  if (in.rate == rate || in.rate <= 0 || rate <= 0 || in.channels <= 0) {
    PcmSound same = in;
    if (rate > 0 && in.rate > 0) same.rate = rate;
    return same;
  }
  PcmSound out;
  out.rate = rate;
  out.channels = in.channels;
  const size_t c = size_t(in.channels);
  const size_t inFrames = in.samples.size() / c;
  if (inFrames == 0) return out;
  const size_t outFrames = size_t((uint64_t(inFrames) * uint64_t(rate) + uint64_t(in.rate) - 1) / uint64_t(in.rate));
  out.samples.resize(outFrames * c);
  for (size_t f = 0; f < outFrames; ++f) {
    // Position in the source in 1/65536 frames.
    const uint64_t pos = uint64_t(f) * uint64_t(in.rate) * 65536 / uint64_t(rate);
    const size_t i = size_t(pos >> 16);
    const int64_t frac = int64_t(pos & 0xFFFF);
    const size_t j = std::min(i + 1, inFrames - 1);
    for (size_t k = 0; k < c; ++k) {
      const int64_t a = in.samples[i * c + k];
      const int64_t b = in.samples[j * c + k];
      out.samples[f * c + k] = int16_t(a + (b - a) * frac / 65536);
    }
  }
  return out;
}

CSoundMixer::CSoundMixer(int mixRate, int channelCount)
    : rate(mixRate), fadeFrames(std::max(1, mixRate * kStopFadeMs / 1000)), channels(size_t(std::max(channelCount, 0))) {}

int CSoundMixer::AddSample(PcmSound sound, bool loop) {
  if (sound.samples.empty() || (sound.channels != 1 && sound.channels != 2)) return -1;
  if (sound.rate != rate) sound = Resample(sound, rate);
  if (sound.samples.empty()) return -1;
  std::lock_guard<std::mutex> lock(mutex);
  samples.push_back(Sample{std::move(sound.samples), sound.channels, loop});
  return int(samples.size() - 1);
}

int CSoundMixer::Play(int sample) {
  std::lock_guard<std::mutex> lock(mutex);
  if (sample < 0 || size_t(sample) >= samples.size()) return -1;
  for (size_t c = 0; c < channels.size(); ++c) {
    if (channels[c].sample < 0) {
      channels[c] = Channel{sample, 0, -1};
      return int(c);
    }
  }
  return -1;
}

void CSoundMixer::Stop(int channel) {
  std::lock_guard<std::mutex> lock(mutex);
  if (channel < 0 || size_t(channel) >= channels.size()) return;
  Channel& ch = channels[size_t(channel)];
  if (ch.sample >= 0 && ch.fadeLeft < 0) ch.fadeLeft = fadeFrames;
}

bool CSoundMixer::IsPlaying(int channel) const {
  std::lock_guard<std::mutex> lock(mutex);
  return channel >= 0 && size_t(channel) < channels.size() && channels[size_t(channel)].sample >= 0;
}

void CSoundMixer::Mix(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex);
  sum.assign(frames * 2, 0);
  for (Channel& ch : channels) {
    if (ch.sample < 0) continue;
    const Sample& s = samples[size_t(ch.sample)];
    const size_t c = size_t(s.channels);
    const size_t length = s.samples.size() / c;
    const int32_t volume = s.loop ? musicVolume : soundVolume;
    for (size_t f = 0; f < frames; ++f) {
      if (ch.frame >= length) {
        if (!s.loop) break;
        ch.frame = 0;
      }
      int32_t left = s.samples[ch.frame * c] * volume / 100;
      int32_t right = s.samples[ch.frame * c + c - 1] * volume / 100;
      if (ch.fadeLeft >= 0) {
        if (ch.fadeLeft == 0) break;
        left = left * ch.fadeLeft / fadeFrames;
        right = right * ch.fadeLeft / fadeFrames;
        --ch.fadeLeft;
      }
      sum[2 * f] += left;
      sum[2 * f + 1] += right;
      ++ch.frame;
    }
    const bool ended = !s.loop && ch.frame >= length;
    if (ended || ch.fadeLeft == 0) ch = Channel{};
  }
  for (size_t i = 0; i < frames * 2; ++i) out[i] = int16_t(std::clamp(sum[i], -32768, 32767));
}

void CSoundMixer::SetVolume(int musicPercent, int soundPercent) {
  std::lock_guard<std::mutex> lock(mutex);
  musicVolume = std::clamp(musicPercent, 0, 100);
  soundVolume = std::clamp(soundPercent, 0, 100);
}

void CSoundMixer::Clear() {
  std::lock_guard<std::mutex> lock(mutex);
  for (Channel& ch : channels) ch = Channel{};
  samples.clear();
}
