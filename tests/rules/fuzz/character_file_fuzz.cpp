// libFuzzer target: any bytes as a character file. A read either succeeds
// with a storable name or refuses and leaves the record exactly as it was.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../save_folder.h"
#include "rules/character.h"
#include "rules/character_file.h"

namespace {

const std::string& Folder() {
  static CScratchFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/FUZZ.svg";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  CCharacter c;
  c.ResetCharacter();
  std::strcpy(c.name, "FUZZ");
  const auto before = Snapshot(c);
  if (ReadCharacterFile(c, "FUZZ", Folder())) {
    if (!IsStorableName(c.name)) std::abort();
    // What was read must save again and read back the same.
    const std::string bytes = EncodeCharacterFile(c);
    CCharacter again;
    if (!DecodeCharacterFile(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) std::abort();
    if (EncodeCharacterFile(again) != bytes) std::abort();
  } else if (Snapshot(c) != before) {
    std::abort();
  }
  return 0;
}
