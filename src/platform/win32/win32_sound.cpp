// The waveOut sound backend: samples decoded at load (WAV by the kit, the
// long ones read from their files as they play; MP3 by the Audio Compression
// Manager), mixed by the kit's 32-channel mixer on an output thread of its
// own that keeps a few short buffers queued.
#include "platform/win32/win32.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/win32_sound.h"
#include "shell/media_check.h"

namespace {

// Four buffers of 512 frames: about 90 ms queued at 22050 Hz.
constexpr size_t kBuffers = 4;
constexpr size_t kBufferFrames = 512;

}  // namespace

bool DecodeMp3(const uint8_t* data, size_t size, PcmSound& out, std::string& why) {
  out = PcmSound{};
  Mp3Frame frame;
  const size_t start = data ? Mp3AudioStart(data, size) : size;
  if (start >= size || size - start < 4 || !ReadMp3Frame(data + start, frame)) {
    why = "no MPEG audio frame";
    return false;
  }
  MPEGLAYER3WAVEFORMAT source{};
  source.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  source.wfx.nChannels = WORD(frame.channels);
  source.wfx.nSamplesPerSec = DWORD(frame.rate);
  source.wfx.nAvgBytesPerSec = DWORD(frame.bitrate / 8);
  source.wfx.nBlockAlign = 1;
  source.wfx.wBitsPerSample = 0;
  source.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  source.wID = MPEGLAYER3_ID_MPEG;
  source.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
  source.nBlockSize = WORD(frame.bytes - size_t(frame.padding));
  source.nFramesPerBlock = 1;
  source.nCodecDelay = 0;
  WAVEFORMATEX pcm{};
  pcm.wFormatTag = WAVE_FORMAT_PCM;
  pcm.nChannels = WORD(frame.channels);
  pcm.nSamplesPerSec = DWORD(frame.rate);
  pcm.wBitsPerSample = 16;
  pcm.nBlockAlign = WORD(frame.channels * 2);
  pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;

  HACMSTREAM stream = nullptr;
  if (acmStreamOpen(&stream, nullptr, &source.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) {
    why = "no MP3 codec";
    return false;
  }
  // The source in pieces, each converted into an output buffer that holds
  // all it can give; the codec keeps what it cannot use yet for the next.
  std::vector<uint8_t> input(data + start, data + size);
  constexpr DWORD kPiece = 8192;
  DWORD outputSize = 0;
  if (acmStreamSize(stream, kPiece, &outputSize, ACM_STREAMSIZEF_SOURCE) != 0 || outputSize == 0) outputSize = 1 << 20;
  std::vector<uint8_t> output(outputSize);
  std::vector<uint8_t> decoded;
  size_t at = 0;
  bool ok = true;
  for (DWORD flags = ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_BLOCKALIGN; ok && at < input.size();
       flags = ACM_STREAMCONVERTF_BLOCKALIGN) {
    const DWORD piece = DWORD(std::min<size_t>(kPiece, input.size() - at));
    if (at + piece >= input.size()) flags = (flags & ACM_STREAMCONVERTF_START) | ACM_STREAMCONVERTF_END;
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = input.data() + at;
    header.cbSrcLength = piece;
    header.pbDst = output.data();
    header.cbDstLength = DWORD(output.size());
    ok = acmStreamPrepareHeader(stream, &header, 0) == 0;
    if (!ok) break;
    ok = acmStreamConvert(stream, &header, flags) == 0;
    acmStreamUnprepareHeader(stream, &header, 0);
    if (!ok) break;
    decoded.insert(decoded.end(), output.begin(), output.begin() + header.cbDstLengthUsed);
    if (header.cbSrcLengthUsed == 0) break;  // less than a frame is left
    at += header.cbSrcLengthUsed;
  }
  acmStreamClose(stream, 0);
  if (!ok || decoded.empty()) {
    why = "the MP3 codec could not decode the file";
    return false;
  }
  out.rate = frame.rate;
  out.channels = frame.channels;
  out.samples.resize(decoded.size() / 2);
  std::memcpy(out.samples.data(), decoded.data(), out.samples.size() * 2);
  return true;
}

struct CWaveOutBackend::State {
  std::mutex mutex;  // Open, Close and the loads; the mixer has its own
  std::unique_ptr<CSoundMixer> mixer;
  int musicVolume = 100;  // the player's, kept for the next Open
  int soundVolume = 100;
  HWAVEOUT device = nullptr;
  HANDLE bufferDone = nullptr;  // set by waveOut as each buffer finishes
  std::thread output;
  std::atomic<bool> stopping{false};
  struct Buffer {
    WAVEHDR header{};
    std::array<int16_t, kBufferFrames * 2> pcm{};
  };
  std::array<Buffer, kBuffers> buffers;

  // The output thread: refills each buffer the device has finished with.
  void Feed() {
    while (!stopping.load()) {
      for (Buffer& b : buffers) {
        // waveOut clears the queued flag from its own thread when done.
        const DWORD flags = reinterpret_cast<volatile DWORD&>(b.header.dwFlags);
        if (flags & WHDR_INQUEUE) continue;
        mixer->Mix(b.pcm.data(), kBufferFrames);
        waveOutWrite(device, &b.header, sizeof b.header);
      }
      WaitForSingleObject(bufferDone, 50);
    }
  }

  void CloseLocked() {
    if (output.joinable()) {
      stopping.store(true);
      SetEvent(bufferDone);
      output.join();
    }
    if (device) {
      waveOutReset(device);
      for (Buffer& b : buffers) waveOutUnprepareHeader(device, &b.header, sizeof b.header);
      waveOutClose(device);
      device = nullptr;
    }
    if (bufferDone) CloseHandle(bufferDone);
    bufferDone = nullptr;
    mixer.reset();
    stopping.store(false);
  }
};

CWaveOutBackend::CWaveOutBackend() : state(std::make_unique<State>()) {}

CWaveOutBackend::~CWaveOutBackend() { Close(); }

bool CWaveOutBackend::Open(int rate, int channels) {
  State& s = *state;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.mixer) return true;
  if (rate <= 0) rate = 22050;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = DWORD(rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  s.bufferDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!s.bufferDone) return false;
  if (waveOutOpen(&s.device, WAVE_MAPPER, &format, DWORD_PTR(s.bufferDone), 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    s.device = nullptr;
    s.CloseLocked();
    return false;
  }
  for (State::Buffer& b : s.buffers) {
    b.header = WAVEHDR{};
    b.header.lpData = reinterpret_cast<LPSTR>(b.pcm.data());
    b.header.dwBufferLength = DWORD(sizeof b.pcm);
    if (waveOutPrepareHeader(s.device, &b.header, sizeof b.header) != MMSYSERR_NOERROR) {
      s.CloseLocked();
      return false;
    }
  }
  s.mixer = std::make_unique<CSoundMixer>(rate, channels > 0 ? channels : SOUND_CHANNELS);
  s.mixer->SetVolume(s.musicVolume, s.soundVolume);
  s.output = std::thread([&s] { s.Feed(); });
  return true;
}

int CWaveOutBackend::LoadSample(const char* path, bool loop) {
  State& s = *state;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.mixer || !path) return -1;
  return s.mixer->AddSoundFile(path, loop, DecodeMp3);
}

int CWaveOutBackend::Play(int sample) {
  std::lock_guard<std::mutex> lock(state->mutex);
  return state->mixer ? state->mixer->Play(sample) : -1;
}

void CWaveOutBackend::Stop(int channel) {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (state->mixer) state->mixer->Stop(channel);
}

void CWaveOutBackend::Close() {
  std::lock_guard<std::mutex> lock(state->mutex);
  state->CloseLocked();
}

void CWaveOutBackend::SetVolume(int musicPercent, int soundPercent) {
  std::lock_guard<std::mutex> lock(state->mutex);
  state->musicVolume = musicPercent;
  state->soundVolume = soundPercent;
  if (state->mixer) state->mixer->SetVolume(musicPercent, soundPercent);
}

bool CWaveOutBackend::IsPlaying(int channel) const {
  std::lock_guard<std::mutex> lock(state->mutex);
  return state->mixer && state->mixer->IsPlaying(channel);
}
