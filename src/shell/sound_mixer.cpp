#include "shell/sound_mixer.h"

#include <algorithm>
#include <cstring>

#include "shell/wav_chunks.h"

namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool DecodeWav(const uint8_t* data, size_t size, PcmSound& out, std::string& why) {
  out = PcmSound{};
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    why = "not a WAV file";
    return false;
  }
  int bits = 0;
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
      out.channels = Le16(chunk.body + 2);
      out.rate = int(WavLe32(chunk.body + 4));
      bits = Le16(chunk.body + 14);
      if (format != 1 || (out.channels != 1 && out.channels != 2) || (bits != 8 && bits != 16) || out.rate < 1000 ||
          out.rate > 384000) {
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
  if (bits == 0 || !pcm) {
    why = bits == 0 ? "no format chunk" : "no sound data";
    return false;
  }
  const size_t bytesPerFrame = size_t(bits / 8) * size_t(out.channels);
  const size_t count = pcmBytes / bytesPerFrame * size_t(out.channels);
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    out.samples[i] = bits == 16 ? int16_t(Le16(pcm + 2 * i)) : int16_t((int(pcm[i]) - 128) << 8);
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

int CSoundMixer::AddSample(const PcmSound& sound, bool loop) {
  if (sound.samples.empty() || (sound.channels != 1 && sound.channels != 2)) return -1;
  PcmSound atRate = Resample(sound, rate);
  if (atRate.samples.empty()) return -1;
  std::lock_guard<std::mutex> lock(mutex);
  samples.push_back(Sample{std::move(atRate.samples), sound.channels, loop});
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
