// Random and damaged character files, from a fixed seed: no crash, no
// sanitizer report, a refused file never changes the record, and an
// accepted one always holds a storable name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rules/character.h"
#include "rules/character_file.h"
#include "rules/random.h"
#include "save_folder.h"

namespace {

TEST(CharacterFileRandom, DamagedAndRandomFiles) {
  CScratchFolder dir;
  CCharacter model;
  std::strcpy(model.name, "RANDOM7");
  model.gold = 12345;
  const std::string valid = EncodeCharacterFile(model);
  ASSERT_EQ(valid.size(), 239u);

  CRandom random;
  random.Seed(2024);
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string bytes;
    switch (round % 3) {
      case 0:  // pure noise of any length
        bytes.resize(static_cast<size_t>(random.Mod(300)));
        for (char& b : bytes) b = static_cast<char>(random.Mod(256));
        break;
      case 1:  // a small length field, then noise
        bytes = std::string(1, static_cast<char>(random.Mod(24) - 2)) + std::string(3, '\0');
        if (bytes[0] < 0) bytes.replace(1, 3, "\xFF\xFF\xFF");
        for (int i = random.Mod(260); i > 0; --i) bytes.push_back(static_cast<char>(random.Mod(2) ? 'A' + random.Mod(26) : random.Mod(256)));
        break;
      default:  // a good file cut short and with a few bytes changed
        bytes = valid.substr(0, static_cast<size_t>(random.Mod(static_cast<int>(valid.size()) + 1)));
        for (int i = random.Mod(4); i > 0 && !bytes.empty(); --i) {
          bytes[static_cast<size_t>(random.Mod(static_cast<int>(bytes.size())))] = static_cast<char>(random.Mod(256));
        }
        break;
    }
    WriteBytes(dir.path + "/RANDOM7.svg", bytes);

    CCharacter c;
    c.ResetCharacter();
    std::strcpy(c.name, "RANDOM7");
    const auto before = Snapshot(c);
    if (ReadCharacterFile(c, "RANDOM7", dir.path)) {
      ++accepted;
      ASSERT_TRUE(IsStorableName(c.name)) << "round " << round;
    } else {
      ++refused;
      ASSERT_EQ(Snapshot(c), before) << "round " << round;
    }
  }
  // The mix must reach both outcomes, or it tests nothing.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
