// A save cut off at any moment: a child process saves one character over and
// over, two versions in turn, and is killed (SIGKILL) after a random while.
// The character's file must then always be one of the two, whole. A few
// kills by default; MIRK_SAVE_KILLS=320 for the full run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "rules/character.h"
#include "rules/character_file.h"
#include "rules/known_cells.h"
#include "save_folder.h"

namespace {

int KillCount() {
  const char* asked = std::getenv("MIRK_SAVE_KILLS");
  const int n = asked != nullptr ? std::atoi(asked) : 0;
  return n > 0 ? n : 8;
}

// Every stored field differs between the two, so a file mixed of both shows.
void Fill(CCharacter& c, int32_t fill) {
  c.ResetCharacter();
  std::strcpy(c.name, "ODO");
  c.strength = c.constitution = c.intelligence = c.dexterity = c.wisdom = c.charisma = fill;
  c.hitPoints = c.hitPointsMax = c.spellUnits = c.spellUnitsMax = c.experience = c.gold = fill;
  c.goldInSafe = c.level = c.posX = c.posY = c.posZ = fill;
  for (int32_t& item : c.items) item = fill;
  for (int32_t& effect : c.effects) effect = fill;
}

TEST(SaveUnderKill, TheFileIsAlwaysTheOldOrTheNewOneWhole) {
  CScratchFolder dir;
  CCharacter versions[2];
  Fill(versions[0], 0x11111111);
  Fill(versions[1], 0x22222222);
  const std::string bytes[2] = {EncodeCharacterFile(versions[0]), EncodeCharacterFile(versions[1])};
  ASSERT_TRUE(WriteCharacterFile(versions[0], dir.path));
  const std::string file = dir.path + "/ODO.svg";

  std::mt19937 chance(20261218);
  std::uniform_int_distribution<int> microseconds(0, 4000);
  const int kills = KillCount();
  int found[2] = {};
  int damaged = 0;
  for (int k = 0; k < kills; ++k) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned i = 1;; ++i) WriteCharacterFile(versions[i % 2], dir.path);
    }
    ::usleep(useconds_t(microseconds(chance)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

    const std::string now = ReadBytes(file);
    if (now == bytes[0]) {
      ++found[0];
    } else if (now == bytes[1]) {
      ++found[1];
    } else {
      ++damaged;
      ADD_FAILURE() << "kill " << k << ": " << now.size() << " bytes, neither version";
    }
  }
  std::printf("%d kills during saves: %d found the first version, %d the second, %d damaged\n", kills, found[0],
              found[1], damaged);
  EXPECT_EQ(damaged, 0);
  // The character still reads as it was last saved whole.
  CCharacter read;
  read.ResetCharacter();
  EXPECT_TRUE(ReadCharacterFile(read, "ODO", dir.path));
}

// The map beside the character cut off the same way: the map is always one
// of its two versions whole, and the character file is never touched.
TEST(SaveUnderKill, AMapCutOffMidWriteIsTheOldOrTheNewOneAndTheCharacterWhole) {
  CScratchFolder dir;
  CCharacter hero;
  Fill(hero, 0x33333333);
  ASSERT_TRUE(WriteCharacterFile(hero, dir.path));
  const std::string character = ReadBytes(dir.path + "/ODO.svg");
  CKnownCells versions[2];
  for (int32_t z = 1; z <= CKnownCells::kLevels; ++z) versions[0].Mark(z, z, z);  // the largest file
  versions[1].Mark(25, 13, 1);
  ASSERT_TRUE(WriteKnownCells(dir.path, "ODO", versions[0]));

  std::mt19937 chance(20270105);
  std::uniform_int_distribution<int> microseconds(0, 4000);
  const int kills = KillCount();
  int damaged = 0;
  for (int k = 0; k < kills; ++k) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned i = 1;; ++i) WriteKnownCells(dir.path, "ODO", versions[i % 2]);
    }
    ::usleep(useconds_t(microseconds(chance)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    CKnownCells read;
    std::string problem;
    if (!ReadKnownCells(dir.path, "ODO", read, problem) || !(read == versions[0] || read == versions[1])) {
      ++damaged;
      ADD_FAILURE() << "kill " << k << ": the map is neither version (" << problem << ")";
    }
    EXPECT_EQ(ReadBytes(dir.path + "/ODO.svg"), character) << "kill " << k;
  }
  EXPECT_EQ(damaged, 0);
}

}  // namespace
