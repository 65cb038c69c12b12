// A program that appends lines to one file, as a game appends a fallen hero:
// `append_lines PATH TAG COUNT` appends "TAG 1" to "TAG COUNT", one line a
// call of the file seam's AppendLine. Exit status 0 when every line went in.
// files_test starts several at once.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/files.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: append_lines PATH TAG COUNT\n");
    return 2;
  }
  const files::CArguments arguments(argc, argv);
  const std::string path = arguments.Values()[1];
  const std::string tag = arguments.Values()[2];
  const int count = std::atoi(arguments.Values()[3]);
  int failed = 0;
  for (int i = 1; i <= count; ++i) {
    if (!files::AppendLine(path, tag + " " + std::to_string(i) + "\n")) ++failed;
  }
  if (failed > 0) std::fprintf(stderr, "append_lines %s: %d of %d lines not appended\n", tag.c_str(), failed, count);
  return failed == 0 ? 0 : 1;
}
