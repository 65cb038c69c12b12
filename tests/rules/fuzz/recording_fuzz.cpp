// libFuzzer target: any bytes as a recording. The first byte picks how the
// stream is read (chunk size, cut-short runs taken or not), the rest is the
// file. Read whole or a few bytes at a time, the reader finds the same
// events and the same refusal; a refusal is one line; what is taken keeps
// within the reader's limits.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "replay/recording.h"
#include "rules/character_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Same(const RecordedEvent& a, const RecordedEvent& b) {
  return a.kind == b.kind && a.tick == b.tick && a.step == b.step && a.count == b.count && a.key == b.key &&
         a.pause == b.pause && a.name == b.name && a.present == b.present && a.bytes == b.bytes && a.line == b.line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = 1 + data[0] % 13;
  const bool allowCut = (data[0] & 0x80) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  Recording whole;
  std::string error;
  const bool ok = ParseRecording(text, whole, error, allowCut);
  Check(ok == error.empty());
  Check(error.find('\n') == std::string::npos);

  CRecordingReader reader(allowCut, chunk);
  std::vector<RecordedEvent> events;
  if (reader.OpenText(text)) {
    RecordedEvent event;
    while (reader.NextEvent(event)) events.push_back(event);
  }
  Check(reader.Problem() == error);
  Check(events.size() == whole.events.size());
  for (size_t i = 0; i < events.size(); ++i) Check(Same(events[i], whole.events[i]));
  if (!ok) return 0;

  Check(allowCut || whole.complete);
  Check(whole.finalState.size() <= kMaxFinalStateLines);
  uint64_t steps = 0;
  size_t sinceStep = 0;
  for (const RecordedEvent& e : whole.events) {
    Check(std::string_view("KFPECWISR").find(e.kind) != std::string_view::npos);
    if (e.kind == 'F') {
      Check(e.count >= 1 && e.count <= kMaxFrameRun);
      steps += e.count;
    }
    if (e.kind == 'C') {
      Check(IsStorableName(e.name));
      Check(e.bytes.size() <= 251);  // the most the game reads of a character file
      Check(e.present || e.bytes.empty());
    }
    sinceStep = (e.kind == 'F' || e.kind == 'K' || e.kind == 'I') ? 0 : sinceStep + 1;
    Check(sinceStep <= kMaxEntriesPerStep);
  }
  Check(steps <= kDefaultMaxSteps);
  return 0;
}
