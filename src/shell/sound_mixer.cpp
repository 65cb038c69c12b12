/*
 * Turns sound files into 16-bit samples and mixes the playing channels into stereo blocks. Short
 * sounds are decoded whole and brought to the mixer's rate; long WAV files that already fit it
 * keep just their beginning in memory and are read on while they play. Play claims a channel, Mix
 * consumes its frames and wakes the reader thread when a stream runs low, and ReadAhead refills
 * that channel's ring. `mutex` guards channels and samples; `readMutex` keeps streams alive during
 * a read and is taken first where both are needed.
 */
#include "shell/sound_mixer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>

#include "files/files.h"

#include "shell/wav_chunks.h"

namespace {

// Put together byte by byte, so neither the pointer's alignment nor the machine's byte order
// matters: 34 12 gives 0x1234.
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
  // May be more than `data` holds when just the start of a file was parsed; AddSoundFile works out
  // the true length from it.
  uint64_t declaredBytes = 0;  // of sound, as its data chunk says
};

// Finds and checks the samples without copying them, so a caller can convert them, move them in
// place or stream them. On false, `layout` may be partly filled and `why` says what was wrong.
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
      // The fields read below end at byte 16 of the chunk, so a shorter or cut chunk must be
      // refused before they are touched.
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
      layout.declaredBytes = chunk.length;
    }
    return true;
  });
  if (damaged) return false;
  if (layout.bits == 0 || !pcm) {
    why = layout.bits == 0 ? "no format chunk" : "no sound data";
    return false;
  }
  layout.offset = size_t(pcm - data);
  // The division drops a torn last frame: 10 bytes of 16-bit stereo, 4 bytes a frame, make 2
  // frames.
  layout.frames = pcmBytes / (size_t(layout.bits / 8) * size_t(layout.channels));
  return true;
}

void ConvertSamples(const uint8_t* data, const WavLayout& layout, PcmSound& out) {
  const uint8_t* pcm = data + layout.offset;
  const size_t count = layout.frames * size_t(layout.channels);
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // 8-bit samples are unsigned around 128, so they are centred before scaling: 0 becomes -32768,
    // 128 becomes 0 and 255 becomes 32512.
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
  // Checked before the buffer is sized, so an oversized file costs no memory.
  if (file.Size() > kMaxSoundBytes) {
    why = files::Describe(files::ReadStatus::TooLarge);
    return false;
  }
  // The file goes into the very buffer its samples will be kept in.
  const size_t size = size_t(file.Size());
  // Allocated as int16_t so that it can become the sample vector itself; an odd size is rounded
  // up, 7 bytes taking 4 elements.
  std::vector<int16_t> buffer((size + 1) / 2);
  auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
  for (size_t done = 0; done < size;) {
    const int64_t got = file.Read(bytes + done, size - done);
    // No bytes before `size` is reached means the file shrank or failed, and the whole load is
    // given up.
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
    // Source and target overlap, which memmove allows and memcpy does not.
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
  // Rounded up so that the sound's tail is kept: 3 frames from 44100 to 22050 give 2, not 1.
  const size_t outFrames = size_t((uint64_t(inFrames) * uint64_t(rate) + uint64_t(in.rate) - 1) / uint64_t(in.rate));
  out.samples.resize(outFrames * c);
  for (size_t f = 0; f < outFrames; ++f) {
    // Position in the source in 1/65536 frames.
    const uint64_t pos = uint64_t(f) * uint64_t(in.rate) * 65536 / uint64_t(rate);
    const size_t i = size_t(pos >> 16);
    const int64_t frac = int64_t(pos & 0xFFFF);
    // The last frame has no successor and is blended with itself.
    const size_t j = std::min(i + 1, inFrames - 1);
    for (size_t k = 0; k < c; ++k) {
      const int64_t a = in.samples[i * c + k];
      const int64_t b = in.samples[j * c + k];
      out.samples[f * c + k] = int16_t(a + (b - a) * frac / 65536);
    }
  }
  return out;
}

// A WAV file read as it plays: only the reading thread touches it once the
// sample is kept.
struct CSoundMixer::Stream {
  files::CInputFile file;
  uint64_t offset = 0;  // of the first frame in the file
  size_t frameBytes = 0;

  // Up to `count` frames from frame `from` on into `out`; the frames read.
  size_t Read(size_t from, size_t count, int16_t* out) {
    if (!file.Seek(offset + uint64_t(from) * frameBytes)) return 0;
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    const size_t want = count * frameBytes;
    size_t done = 0;
    while (done < want) {
      const int64_t got = file.Read(bytes + done, want - done);
      if (got <= 0) break;
      done += size_t(got);
    }
    // Whole frames are reported, even after a short read: 10 bytes at 4 a frame count as 2.
    return done / frameBytes;
  }
};

// The fade lasts at least one frame because Mix divides by `fadeFrames`; a negative channel count
// gives a mixer without channels.
CSoundMixer::CSoundMixer(int mixRate, int channelCount)
    : rate(mixRate), fadeFrames(std::max(1, mixRate * kStopFadeMs / 1000)), channels(size_t(std::max(channelCount, 0))) {}

// The reader uses the members, and destroying a joinable std::thread ends the program, so it is
// joined first.
CSoundMixer::~CSoundMixer() { StopReader(); }

bool CSoundMixer::StartReader() {
  std::lock_guard<std::mutex> lock(mutex);
  // One reader serves every stream; later calls find it running.
  if (reader.joinable()) return true;
  try {
    reader = std::thread([this] {
      std::unique_lock<std::mutex> held(mutex);
      while (!quit) {
        readWanted.wait(held, [this] { return quit || wantRead; });
        if (quit) break;
        // Cleared before reading, so a request made during ReadAhead stays set and starts another
        // round instead of being lost.
        wantRead = false;
        // ReadAhead locks `mutex` itself, and Mix must be able to run while the disk is read.
        held.unlock();
        ReadAhead();
        held.lock();
      }
    });
  } catch (const std::system_error&) {
    return false;  // no thread to read with: the sound is kept whole
  }
  return true;
}

void CSoundMixer::StopReader() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Set under the lock, so the reader cannot check it, miss the change and then sleep through
    // the notification.
    quit = true;
  }
  readWanted.notify_all();
  // Joined without the lock, which the reader needs to wake up and leave.
  if (reader.joinable()) reader.join();
  std::lock_guard<std::mutex> lock(mutex);
  // Reset so that StartReader can start a new thread after Clear.
  quit = false;
}

// Returns the sample's index as its handle, valid until Clear, or -1 for an empty sound or an
// unsupported channel count. Resampling is done before the lock so that Mix does not wait for it.
int CSoundMixer::AddSample(PcmSound sound, bool loop) {
  if (sound.samples.empty() || (sound.channels != 1 && sound.channels != 2)) return -1;
  if (sound.rate != rate) sound = Resample(sound, rate);
  if (sound.samples.empty()) return -1;
  const size_t frames = sound.samples.size() / size_t(sound.channels);
  std::lock_guard<std::mutex> lock(mutex);
  samples.push_back(Sample{std::move(sound.samples), sound.channels, loop, frames, nullptr});
  return int(samples.size() - 1);
}

int CSoundMixer::AddSoundFile(const std::string& path, bool loop, Mp3Decoder decodeMp3) {
  // The file's beginning: its header and the frames a play starts from.
  auto stream = std::make_unique<Stream>();
  const bool streamable = std::endian::native == std::endian::little &&
                          stream->file.Open(path) == files::ReadStatus::Ok &&
                          stream->file.Size() > kStreamAboveFrames * sizeof(int16_t);
  WavLayout layout;
  std::vector<int16_t> head;
  size_t got = 0;
  if (streamable) {
    constexpr size_t kHeaderRoom = 4096;
    // Room for the header and the first `kAheadFrames` frames at 4 bytes each, the size of a
    // 16-bit stereo frame.
    const size_t bytes = size_t(std::min<uint64_t>(stream->file.Size(), kHeaderRoom + kAheadFrames * 4));
    head.resize((bytes + 1) / 2);
    auto* into = reinterpret_cast<uint8_t*>(head.data());
    for (int64_t n = 0; got < bytes && (n = stream->file.Read(into + got, bytes - got)) > 0;) got += size_t(n);
    std::string why;
    if (ReadWavLayout(reinterpret_cast<const uint8_t*>(head.data()), got, layout, why)) {
      const size_t frameBytes = size_t(layout.channels) * sizeof(int16_t);
      // ReadWavLayout saw just the head, so its frame count stops there; the real one comes from
      // the declared length, limited to what the file holds.
      layout.frames = size_t(std::min<uint64_t>(layout.declaredBytes, stream->file.Size() - layout.offset)) / frameBytes;
      stream->offset = layout.offset;
      stream->frameBytes = frameBytes;
    } else {
      // Zero bits fail the test for streaming below, even if the format chunk had been read before
      // the failure.
      layout.bits = 0;
    }
  }
  // Streaming needs samples that can be played as stored, 16-bit at the mixer's rate, with the
  // whole starting stretch already read. StartReader stands last so that no thread is started for
  // a file that fails the other tests; whatever fails is loaded whole.
  const bool streamed = streamable && layout.bits == 16 && layout.rate == rate && layout.frames > kStreamAboveFrames &&
                        layout.offset + kAheadFrames * stream->frameBytes <= got && StartReader();
  if (!streamed) {
    PcmSound sound;
    std::string why;
    if (!ReadSoundFile(path, decodeMp3, sound, why)) return -1;
    return AddSample(std::move(sound), loop);
  }
  // The frames a play starts from stay; the header goes.
  const size_t headSamples = kAheadFrames * size_t(layout.channels);
  std::memmove(head.data(), reinterpret_cast<const uint8_t*>(head.data()) + layout.offset,
               headSamples * sizeof(int16_t));
  head.resize(headSamples);
  head.shrink_to_fit();
  std::lock_guard<std::mutex> lock(mutex);
  samples.push_back(Sample{std::move(head), layout.channels, loop, layout.frames, std::move(stream)});
  return int(samples.size() - 1);
}

int CSoundMixer::Play(int sample) {
  std::lock_guard<std::mutex> lock(mutex);
  if (sample < 0 || size_t(sample) >= samples.size()) return -1;
  const Sample& s = samples[size_t(sample)];
  for (size_t c = 0; c < channels.size(); ++c) {
    Channel& ch = channels[c];
    // The lowest free channel is taken; one still fading out counts as busy, and with none free
    // the result is -1.
    if (ch.sample >= 0) continue;
    ch.sample = sample;
    ch.frame = 0;
    ch.fadeLeft = -1;
    // A fresh number for each play lets ReadAhead notice that a channel was reused while it was
    // reading.
    ch.play = ++plays;
    ch.played = 0;
    ch.fileEnded = false;
    if (s.stream) {
      // It starts from the beginning kept in memory, at once.
      ch.ring = s.samples;
      ch.readTo = kAheadFrames;
    } else {
      ch.ring = {};
      ch.readTo = 0;
    }
    return int(c);
  }
  return -1;
}

void CSoundMixer::Stop(int channel) {
  std::lock_guard<std::mutex> lock(mutex);
  if (channel < 0 || size_t(channel) >= channels.size()) return;
  Channel& ch = channels[size_t(channel)];
  // A second Stop during the fade must not start it again at full loudness.
  if (ch.sample >= 0 && ch.fadeLeft < 0) ch.fadeLeft = fadeFrames;
}

bool CSoundMixer::IsPlaying(int channel) const {
  std::lock_guard<std::mutex> lock(mutex);
  return channel >= 0 && size_t(channel) < channels.size() && channels[size_t(channel)].sample >= 0;
}

void CSoundMixer::Mix(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex);
  // Sums are 32-bit and clipped once at the end: 30000 + 10000 comes out as 32767 instead of
  // wrapping round.
  sum.assign(frames * 2, 0);
  bool low = false;
  for (Channel& ch : channels) {
    if (ch.sample < 0) continue;
    const Sample& s = samples[size_t(ch.sample)];
    const size_t c = size_t(s.channels);
    const int32_t volume = s.loop ? musicVolume : soundVolume;
    bool ended = false;
    for (size_t f = 0; f < frames; ++f) {
      const int16_t* frame = nullptr;
      if (s.stream) {
        if (!s.loop && ch.played >= s.frames) {
          ended = true;
          break;
        }
        if (ch.played >= ch.readTo) {
          ended = ch.fileEnded;
          break;  // not read yet: silent until it is
        }
        // `played` keeps counting through a loop's repeats; its remainder finds the slot in the
        // ring, matching where ReadAhead put that frame.
        frame = ch.ring.data() + size_t(ch.played % kAheadFrames) * c;
      } else {
        if (ch.frame >= s.frames) {
          if (!s.loop) {
            ended = true;
            break;
          }
          ch.frame = 0;
        }
        frame = s.samples.data() + ch.frame * c;
      }
      int32_t left = frame[0] * volume / 100;
      // For mono, c - 1 is 0, so both sides get the same sample; for stereo it is the right one.
      int32_t right = frame[c - 1] * volume / 100;
      if (ch.fadeLeft >= 0) {
        if (ch.fadeLeft == 0) break;
        // With `fadeFrames` at 4, the stopped sound's frames are scaled by 4/4, 3/4, 2/4 and 1/4;
        // at 0 the channel is freed.
        left = left * ch.fadeLeft / fadeFrames;
        right = right * ch.fadeLeft / fadeFrames;
        --ch.fadeLeft;
      }
      sum[2 * f] += left;
      sum[2 * f + 1] += right;
      ++ch.frame;
      ++ch.played;
    }
    // A sound that ends exactly with the block frees its channel now rather than in the next call.
    if (!s.stream && !s.loop && ch.frame >= s.frames) ended = true;
    if (s.stream && !s.loop && ch.played >= s.frames) ended = true;
    if (ended || ch.fadeLeft == 0) {
      ch.sample = -1;
      ch.fadeLeft = -1;
      continue;
    }
    // The reader is called at half a ring, leaving the other half to play while the disk is read.
    if (s.stream && !ch.fileEnded && ch.readTo - ch.played < kAheadFrames / 2) low = true;
  }
  for (size_t i = 0; i < frames * 2; ++i) out[i] = int16_t(std::clamp(sum[i], -32768, 32767));
  if (low) {
    wantRead = true;
    readWanted.notify_one();
  }
}

void CSoundMixer::ReadAhead() {
  std::lock_guard<std::mutex> reading(readMutex);
  std::vector<int16_t> piece;
  for (size_t c = 0; c < channels.size(); ++c) {
    // What the channel needs, taken under the lock; read without it.
    Stream* stream = nullptr;
    uint64_t play = 0, from = 0;
    size_t want = 0, frames = 0, width = 0;
    bool loop = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      const Channel& ch = channels[c];
      if (ch.sample < 0 || ch.fileEnded || !samples[size_t(ch.sample)].stream) continue;
      const Sample& s = samples[size_t(ch.sample)];
      // The free part of the ring: of 1000 slots with 400 frames still unplayed, 600 are wanted.
      // Playing on meanwhile just frees more, so the piece still fits later.
      want = size_t(kAheadFrames - (ch.readTo - ch.played));
      if (want < kAheadFrames / 4) continue;  // in pieces worth a read
      // The pointer outlasts the lock: samples own their streams by pointer, so a growing vector
      // does not move them, and Clear waits for `readMutex`.
      stream = s.stream.get();
      play = ch.play;
      from = ch.readTo;
      frames = s.frames;
      width = size_t(s.channels);
      loop = s.loop;
    }
    piece.resize(want * width);
    size_t got = 0;
    bool fileEnded = false;
    while (got < want) {
      // A loop goes on from its first frame after its last.
      const size_t at = loop ? size_t((from + got) % frames) : size_t(from + got);
      if (at >= frames) {
        fileEnded = true;
        break;
      }
      const size_t count = std::min(want - got, frames - at);
      const size_t read = stream->Read(at, count, piece.data() + got * width);
      got += read;
      if (read < count) {
        fileEnded = true;  // the file was cut or cannot be read: the sound ends
        break;
      }
    }
    std::lock_guard<std::mutex> lock(mutex);
    Channel& ch = channels[c];
    // The channel may have been freed or given to another play during the read; these frames would
    // then be heard in the wrong sound.
    if (ch.sample < 0 || ch.play != play) continue;  // another play since
    for (size_t f = 0; f < got; ++f) {
      // Copied frame by frame because the stretch may run over the ring's end.
      std::copy_n(piece.data() + f * width, width, ch.ring.data() + size_t((ch.readTo + f) % kAheadFrames) * width);
    }
    ch.readTo += got;
    ch.fileEnded = fileEnded;
  }
}

void CSoundMixer::SetVolume(int musicPercent, int soundPercent) {
  std::lock_guard<std::mutex> lock(mutex);
  musicVolume = std::clamp(musicPercent, 0, 100);
  soundVolume = std::clamp(soundPercent, 0, 100);
}

void CSoundMixer::Clear() {
  // The reader is stopped before the locks are taken, since it needs both to finish its round.
  // Clearing the samples then closes their streams and makes all earlier handles void.
  StopReader();
  std::lock_guard<std::mutex> reading(readMutex);
  std::lock_guard<std::mutex> lock(mutex);
  for (Channel& ch : channels) ch = Channel{};
  samples.clear();
}
