// The sound kit over its backend, and the silent recording backend.
#include "shell/sound_kit.h"

#include <filesystem>

// The backend is held by reference and not closed here; whoever owns the kit calls Close.
CSoundKit::~CSoundKit() = default;

bool CSoundKit::Init(int rate, int channels, int) {
  // Once open, further calls succeed without reaching the backend, so a different rate or channel
  // count takes effect only after Close.
  if (ready) return true;
  ready = backend.Open(rate, channels);
  return ready;
}

int CSoundKit::SampleLoad(int, const char* path, int mode, int) {
  if (!path) return -1;
  // The loop bit alone tells music from effects: 8499 & 2 is 2, 8497 & 2 is 0.
  return backend.LoadSample(path, (mode & SOUND_LOOP_BIT) != 0);
}

int CSoundKit::PlaySound(int, int sample) {
  if (sample < 0) return -1;
  return backend.Play(sample);
}

void CSoundKit::StopSound(int channel) {
  if (channel < 0) return;
  backend.Stop(channel);
}

void CSoundKit::Close() {
  backend.Close();
  ready = false;
}

void CRecordingSoundBackend::FailOpens(int count) {
  std::lock_guard<std::mutex> lock(mutex);
  failOpens = count;
}

void CRecordingSoundBackend::AcceptMissingFiles(bool accept) {
  std::lock_guard<std::mutex> lock(mutex);
  acceptMissing = accept;
}

bool CRecordingSoundBackend::Open(int, int) {
  std::lock_guard<std::mutex> lock(mutex);
  ++opens;
  if (failOpens > 0) {
    --failOpens;
    return false;
  }
  return true;
}

int CRecordingSoundBackend::LoadSample(const char* path, bool loop) {
  std::error_code ec;
  // The disk is asked before the lock is taken, so other threads don't wait on it; with `ec` an
  // unreadable path counts as missing instead of throwing.
  bool exists = std::filesystem::is_regular_file(path, ec);
  std::lock_guard<std::mutex> lock(mutex);
  // A handle is the record's index, and failed loads take up an index too: after one missing file,
  // the next good one gets handle 1.
  int handle = (exists || acceptMissing) ? int(loads.size()) : -1;
  loads.push_back(LoadRecord{path, loop, handle});
  return handle;
}

int CRecordingSoundBackend::Play(int sample) {
  std::lock_guard<std::mutex> lock(mutex);
  // The record of a failed load holds -1, so its index does not pass as a handle.
  bool known = sample >= 0 && size_t(sample) < loads.size() && loads[size_t(sample)].handle == sample;
  int channel = known ? nextChannel : -1;
  // Channels are dealt out in turn, 0 to 31 and then 0 again, whether or not an earlier sound was
  // stopped.
  if (known) nextChannel = (nextChannel + 1) % SOUND_CHANNELS;
  plays.push_back(PlayRecord{sample, channel});
  return channel;
}

void CRecordingSoundBackend::Stop(int channel) {
  std::lock_guard<std::mutex> lock(mutex);
  stops.push_back(channel);
}

void CRecordingSoundBackend::Close() {
  std::lock_guard<std::mutex> lock(mutex);
  ++closes;
}

int CRecordingSoundBackend::Opens() const {
  std::lock_guard<std::mutex> lock(mutex);
  return opens;
}

int CRecordingSoundBackend::Closes() const {
  std::lock_guard<std::mutex> lock(mutex);
  return closes;
}

std::vector<CRecordingSoundBackend::LoadRecord> CRecordingSoundBackend::Loads() const {
  std::lock_guard<std::mutex> lock(mutex);
  return loads;
}

std::vector<CRecordingSoundBackend::PlayRecord> CRecordingSoundBackend::Plays() const {
  std::lock_guard<std::mutex> lock(mutex);
  return plays;
}

std::vector<int> CRecordingSoundBackend::Stops() const {
  std::lock_guard<std::mutex> lock(mutex);
  return stops;
}

std::string CRecordingSoundBackend::PathOf(int sample) const {
  std::lock_guard<std::mutex> lock(mutex);
  if (sample < 0 || size_t(sample) >= loads.size()) return "";
  return loads[size_t(sample)].path;
}

void CRecordingSoundBackend::SetVolume(int musicPercent, int soundPercent) {
  std::lock_guard<std::mutex> lock(mutex);
  volume = {musicPercent, soundPercent};
}

std::pair<int, int> CRecordingSoundBackend::Volume() const {
  std::lock_guard<std::mutex> lock(mutex);
  return volume;
}

int CRecordingSoundBackend::PlayCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex);
  int count = 0;
  for (const PlayRecord& play : plays) {
    // A channel >= 0 proves Play knew the sample, so the check must come before `loads` is
    // indexed.
    if (play.channel >= 0 && loads[size_t(play.sample)].path == path) ++count;
  }
  return count;
}

// The loads stay, since handles index them and PlayCount looks paths up there.
void CRecordingSoundBackend::ClearRecords() {
  std::lock_guard<std::mutex> lock(mutex);
  plays.clear();
  stops.clear();
}
