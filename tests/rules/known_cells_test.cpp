// The map of where a hero has been, as the file beside the character keeps
// it: read back as written, refused whole when damaged, and never able to
// reach the character file.

#include "rules/known_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "rules/character_file.h"
#include "save_folder.h"

namespace {

// Levels 1 and 50 only, so the file holds two level blocks. The cells (1, 1) and (200, 200) are
// opposite corners of the playable area.
CKnownCells Sample() {
  CKnownCells cells;
  for (int32_t x = 20; x <= 30; ++x) cells.Mark(x, 13, 1);
  cells.Mark(1, 1, 1);
  cells.Mark(200, 200, 1);
  cells.Mark(7, 9, 50);
  return cells;
}

TEST(KnownCells, KeepsTheCellsOfThePlayableAreaLevelByLevel) {
  CKnownCells cells = Sample();
  const struct {
    int32_t x, y, z;
    bool known;
  } cases[] = {
      {25, 13, 1, true},  {1, 1, 1, true},    {200, 200, 1, true}, {7, 9, 50, true},
      {25, 13, 2, false}, {25, 14, 1, false}, {19, 13, 1, false},  {7, 9, 49, false},
  };
  for (const auto& c : cases) EXPECT_EQ(cells.Knows(c.x, c.y, c.z), c.known) << c.x << " " << c.y << " " << c.z;
  // Outside the playable area, at the inn and past the last level: never known.
  for (const auto& [x, y, z] : {std::array{0, 5, 1}, {201, 5, 1}, {5, 0, 1}, {5, 201, 1}, {5, 5, 0}, {5, 5, 51},
                                {-2147483647 - 1, 5, 1}}) {
    // A mark outside the area must be ignored, not clamped or wrapped onto a neighbouring cell.
    cells.Mark(x, y, z);
    EXPECT_FALSE(cells.Knows(x, y, z));
  }
  // The flag is still up from the marks made in Sample. Written lowers it, and only a cell that
  // was not known before may raise it again.
  EXPECT_TRUE(cells.Changed());
  cells.Written();
  cells.Mark(25, 13, 1);  // known already: nothing new to write
  EXPECT_FALSE(cells.Changed());
}

TEST(KnownCells, AFileReadsBackAsWrittenAndADamagedOneIsRefusedWhole) {
  const CKnownCells sample = Sample();
  const std::string good = sample.Encode();
  // Two levels: the signature, two level blocks and the check.
  ASSERT_EQ(good.size(), 8 + 2 * (1 + CKnownCells::kLevelBytes) + 4);
  CKnownCells read;
  std::string problem;
  ASSERT_TRUE(read.Decode(good, problem)) << problem;
  EXPECT_EQ(read, sample);
  // A map with no cells has no level blocks, and that still counts as a whole file.
  EXPECT_TRUE(CKnownCells().Decode(CKnownCells().Encode(), problem));

  // Works on a copy and flips one bit, so the length stays right and only the content is wrong.
  const auto flipped = [&](size_t at) {
    std::string bytes = good;
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
  };
  // A file whose check is made to fit its damaged body.
  const auto resealed = [](std::string body) {
    // This is 32-bit FNV-1a over the whole body, signature included. The cast to uint8_t keeps a
    // negative char from flipping the upper bits of the hash.
    uint32_t hash = 2166136261u;
    for (const char c : body) {
      hash ^= uint8_t(c);
      hash *= 16777619u;
    }
    // The check goes in low byte first: a hash of 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i) body += char((hash >> (8 * i)) & 0xFF);
    return body;
  };
  // Level 1's block starts at byte 8 with its number, its cells at byte 9; level 50's block
  // follows directly.
  const std::string body = good.substr(0, good.size() - 4);
  // The expected texts also fix the order of the tests: size, then signature, then check, then
  // level blocks. A wrong signature is reported although the check no longer fits either, and the
  // structural faults need a resealed body to be reached at all.
  const struct {
    const char* what;
    std::string bytes;
    const char* problem;
  } damaged[] = {
      {"empty", "", "not a map file"},
      {"another file", "MIRKMAP2" + good.substr(8), "not a map file"},
      {"a cell's bit flipped", flipped(8 + 1 + 100), "damaged (its check does not match)"},
      {"its check flipped", flipped(good.size() - 1), "damaged (its check does not match)"},
      {"cut short", good.substr(0, good.size() - 100), "damaged (its check does not match)"},
      {"a level cut short, sealed", resealed(body.substr(0, body.size() - 1)), "damaged (a level is cut short)"},
      {"level 0, sealed", resealed("MIRKMAP1" + std::string(1, '\0') + body.substr(9, CKnownCells::kLevelBytes)),
       "damaged (level 0 out of place)"},
      {"levels out of order, sealed",
       resealed("MIRKMAP1" + body.substr(8 + 1 + CKnownCells::kLevelBytes) + body.substr(8, 1 + CKnownCells::kLevelBytes)),
       "damaged (level 1 out of place)"},
      {"larger than any map", std::string(CKnownCells::kMaxFileBytes + 1, 'M'), "larger than any map"},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    CKnownCells cells = Sample();
    // Most damaged files derive from the sample, so a partial decode could leave the same cells
    // behind. This extra cell would be lost and give it away.
    cells.Mark(99, 99, 9);
    const CKnownCells before = cells;
    // Otherwise the text of the case before could satisfy the comparison.
    problem.clear();
    EXPECT_FALSE(cells.Decode(d.bytes, problem));
    EXPECT_EQ(problem, d.problem);
    EXPECT_EQ(cells, before) << "a refused file changes nothing";
  }
}

TEST(KnownCells, TheMapFileLivesBesideTheCharacterAndNeverTouchesIt) {
  CScratchFolder dir;
  CCharacter hero;
  hero.ResetCharacter();
  std::strcpy(hero.name, "ODO");
  hero.gold = 777;
  ASSERT_TRUE(WriteCharacterFile(hero, dir.path));
  const std::string character = ReadBytes(dir.path + "/ODO.svg");

  CKnownCells cells;
  std::string problem;
  EXPECT_TRUE(ReadKnownCells(dir.path, "ODO", cells, problem)) << "no map yet is no fault";
  EXPECT_TRUE(cells.Empty());
  ASSERT_TRUE(WriteKnownCells(dir.path, "ODO", Sample()));
  EXPECT_EQ(KnownCellsPath(dir.path, "ODO"), dir.path + "/ODO.map");
  ASSERT_TRUE(ReadKnownCells(dir.path, "ODO", cells, problem)) << problem;
  EXPECT_EQ(cells, Sample());

  // The right signature takes the rubbish past the first test, so the check has to refuse it.
  WriteBytes(dir.path + "/ODO.map", "MIRKMAP1 and then some rubbish");
  EXPECT_FALSE(ReadKnownCells(dir.path, "ODO", cells, problem));
  EXPECT_EQ(problem, "damaged (its check does not match)");
  // The cells held the sample from the read before. Unlike Decode, which leaves its record alone,
  // a refused ReadKnownCells empties it.
  EXPECT_TRUE(cells.Empty());
  EXPECT_EQ(ReadBytes(dir.path + "/ODO.svg"), character);
  // A name that cannot be a file is never a path.
  EXPECT_FALSE(WriteKnownCells(dir.path, "../ODO", Sample()));
}

}  // namespace
