// libFuzzer target: any bytes as settings.ini. Whatever the file holds the
// game gets settings in range and keys that clash nowhere, one problem line
// per damaged or unknown line, and the file it would write for those
// settings reads back as them, keys and all, with no problem at all.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "flow/settings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const Settings settings = ParseSettings(text, problems);
  for (const std::string& problem : problems) Check(!problem.empty() && problem.find('\n') == std::string::npos);
  Check(settings.musicVolume >= 0 && settings.musicVolume <= 100);
  Check(settings.soundVolume >= 0 && settings.soundVolume <= 100);

  std::vector<std::string> again;
  const Settings reread = ParseSettings(SettingsFileText(settings), again);
  Check(again.empty());
  Check(DescribeSettings(reread) == DescribeSettings(settings));
  CKeyBindings::Clash clash{};
  Check(!settings.keys.FindClash(clash));
  for (int c = 0; c < kKeyCommands; ++c) Check(reread.keys.Line(KeyCommand(c)) == settings.keys.Line(KeyCommand(c)));

  // A recording's settings line takes the same values, or refuses with a reason.
  Settings one;
  std::string problem;
  const std::string_view line = text.substr(0, text.find('\n'));
  Check(ApplySettingLine(line, one, problem) == problem.empty());
  return 0;
}
