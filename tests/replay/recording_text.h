#pragma once
// Recordings written by hand for tests (a header, the given entries and an
// end line that fits them), and whole text files read and written.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "replay/recording.h"

// Format 1, as recorded before there were settings.
inline const char* const kTestRecordingHeader = "MREC 1 1.07 test\nseed 77\nstart 1000\n";
inline const char* const kTestRecordingHeader2 = "MREC 2 1.07 test\nseed 77\nstart 1000\n";
inline const char* const kTestRecordingHeader3 = "MREC 3 1.07 test\nseed 77\nstart 1000\n";

// The end line for all that comes before it.
inline std::string EndLine(uint32_t hash) {
  char end[32];
  std::snprintf(end, sizeof end, "end %08x\n", hash);
  return end;
}

// A complete recording with the given events.
inline std::string Sealed(const std::string& body, const char* header = kTestRecordingHeader) {
  const std::string text = header + body;
  return text + EndLine(RecordingHash(text.data(), text.size()));
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}
