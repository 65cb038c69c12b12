#pragma once
// A fresh, empty folder per test, removed afterwards. Its name has a random
// part rather than the process number: under Node every test process has
// the same one, and tests run side by side.

#include <filesystem>
#include <string>

#include "files/files.h"

class CScratchFolder {
 public:
  explicit CScratchFolder(const char* stem = "mirk-test") : path(files::MakeScratchFolder(stem)) {}
  ~CScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;

  std::string File(const char* name) const { return files::JoinPath(path, name); }

  std::string path;
};
