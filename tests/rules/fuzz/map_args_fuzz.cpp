// libFuzzer target: any bytes as the map tool's arguments, split at NUL
// bytes. Whatever is asked, the tool answers with status 0 and no complaint,
// 1 when its output could not be written (the output here fills after 256
// KiB), or 2 with one line and no output. A picture request is only read
// (drawing one takes a second here and does not depend on the arguments).
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../full_sink.h"
#include "level_map.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"mirkholme-map"};
  std::string arg;
  for (size_t i = 0; i < size && args.size() < 9; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += char(data[i]);
    }
  }
  if (args.size() < 9 && size > 0) args.push_back(arg);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  MapRequest request;
  std::string problem;
  const bool understood = ParseMapArguments(int(argv.size()), argv.data(), request, problem);
  Check(understood == problem.empty() && problem.find('\n') == std::string::npos);
  if (understood && request.command == MapRequest::PICTURE) {
    Check(!request.file.empty() && args.size() == 4 && request.file == args[3]);
    return 0;
  }

  CFullSink sink(256 * 1024);
  std::ostream out(&sink);
  std::ostringstream err;
  const int status = RunMapTool(int(argv.size()), argv.data(), out, err);
  const std::string said = err.str();
  const auto lines = [&] { return std::count(said.begin(), said.end(), '\n'); };
  switch (status) {
    case 0:
      Check(said.empty() && !sink.Overflowed());
      break;
    case 1:
      Check(lines() == 1 && sink.Overflowed());
      break;
    case 2:
      Check(!understood && lines() == 1 && sink.offered == 0);
      break;
    default:
      Check(false);
  }
  return 0;
}
