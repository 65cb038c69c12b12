/*
 * Runs the map tool in-process through RunMapTool, with string streams or a filling sink in place
 * of the console, and checks status, output and complaint together. Status 0 comes with output and
 * no complaint, 1 means the output could not be written, and 2 means the arguments were refused
 * before anything was printed. Pictures go to real files and are decoded again for comparison with
 * a fresh drawing. The last test leaves the command line aside and compares ArrivalFeature with
 * the stair, lift and pit rules, worked out separately from the raw cell codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "full_sink.h"
#include "level_map.h"
#include "save_folder.h"
#include "shell/platform.h"
#include "version.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Takes the arguments without the program name and puts it in front, as main would receive them.
// The list is a copy, so the insertion does not reach the caller's table.
ToolRun RunTool(std::vector<const char*> args) {
  args.insert(args.begin(), "mirkholme-map");
  std::ostringstream out, err;
  const int status = RunMapTool(static_cast<int>(args.size()), args.data(), out, err);
  return {status, out.str(), err.str()};
}

// Words in a row are parted by spaces and rows by line ends. The first two cases cross at cell
// (25, 13), so 496 must appear as the middle of the row and as the middle of the column.
TEST(MapTool, WordsMatchTheWorkedCells) {
  const struct { std::vector<const char*> args; const char* words; } cases[] = {
      {{"words", "1", "24", "13", "26", "13"}, "31 496 450\n"},
      {{"words", "1", "25", "12", "25", "14"}, "68\n496\n243\n"},
      {{"words", "1", "166", "12", "166", "12"}, "86\n"},
      {{"words", "1", "1", "1", "1", "1"}, "207\n"},
      {{"words", "1", "3", "2", "3", "2"}, "3961\n"},
      {{"words", "1", "10", "2", "10", "2"}, "167\n"},
      {{"words", "10", "100", "100", "100", "100"}, "153\n"},
      {{"words", "50", "200", "200", "200", "200"}, "224\n"},
      {{"words", "1", "-5", "3", "-5", "3"}, "-3911\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 0) << c.args[2] << " " << c.args[3] << " " << c.args[4];
    EXPECT_EQ(run.out, c.words);
    EXPECT_EQ(run.err, "");
  }
  // A range that ends at the largest coordinate stops there: two words, one line.
  const ToolRun edge = RunTool({"words", "1", "2147483646", "2147483647", "2147483647", "2147483647"});
  // A 32-bit counter that steps past 2147483647 before comparing would overflow here and might not
  // end.
  EXPECT_EQ(std::count(edge.out.begin(), edge.out.end(), ' '), 1);
  EXPECT_EQ(std::count(edge.out.begin(), edge.out.end(), '\n'), 1);
}

TEST(MapTool, BadArgumentsGetOneLineAndStatusTwo) {
  // The cap lies between two cases: 4096 by 4096 (16777216 cells) is accepted in the next test,
  // 4096 by 4097 (16781312) is refused here.
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"draw"},
      {"dr\naw"},  // shown as \x0a: the complaint stays one line
      {"words", "1\n2", "1", "1", "2", "2"},
      {"words", "1", "2", "3", "4"},
      {"words", "1", "2", "3", "4", "5", "6"},
      {"words", "x", "1", "1", "2", "2"},
      {"words", "1", "1", "1", "2", "2.5"},
      {"words", "1", "1", "1", "2147483648", "2"},
      {"words", "1", "", "1", "2", "2"},
      {"words", "1", "5", "1", "4", "1"},
      {"words", "1", "1", "5", "1", "4"},
      // Areas beyond the cap are refused before anything is computed; two
      // whole 32-bit sides would wrap a 64-bit product to 0.
      {"words", "1", "-2147483648", "1", "2147483647", "1"},
      {"words", "1", "-2147483648", "-2147483648", "2147483647", "2147483647"},
      {"words", "1", "1", "1", "4096", "4097"},
      {"png", "1"},
      {"png", "z", "out.png"},
      {"png", "1", ""},
      {"--help", "words"},
      {"--version", "1"},
  };
  for (const auto& args : bad) {
    const ToolRun run = RunTool(args);
    // Only a label, so that a failure names the arguments that caused it.
    std::string shown;
    for (const char* a : args) shown += std::string(a) + " ";
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << run.err;
  }
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("mirkholme-map words Z X0 Y0 X1 Y1"), std::string::npos);
  EXPECT_NE(help.out.find("mirkholme-map png Z FILE"), std::string::npos);
  const ToolRun version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  // The three pieces are joined at compile time, so MIRK_VERSION has to be a string literal.
  EXPECT_EQ(version.out, "mirkholme-map " MIRK_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST(MapTool, AFailedWriteEndsTheOutputWithStatusOne) {
  const struct { std::vector<const char*> args; size_t room; } cases[] = {
      {{"--help"}, 0},
      {{"--version"}, 0},
      {{"words", "1", "1", "1", "2", "2"}, 0},
      {{"words", "1", "1", "1", "4096", "4096"}, 100000},  // some 50 MB asked, the disk fills early
  };
  for (const auto& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "mirkholme-map");
    // The sink counts refused bytes as offered too, which is what shows whether the tool went on
    // writing. With room for 100000 bytes it may be offered at most 165536, far below the full
    // output.
    CFullSink sink(c.room);
    std::ostream out(&sink);
    std::ostringstream err;
    EXPECT_EQ(RunMapTool(static_cast<int>(args.size()), args.data(), out, err), 1) << args[1];
    const std::string said = err.str();
    EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // It stops at the first refused piece instead of computing on.
    EXPECT_LE(sink.offered, c.room + 64 * 1024) << args[1];
  }
}

TEST(MapTool, PictureFile) {
  CScratchFolder dir;
  const std::string file = dir.path + "/level1.png";
  const ToolRun run = RunTool({"png", "1", file.c_str()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The platform's own decoder reads back the very pixels of the level.
  const std::string bytes = ReadBytes(file);
  DecodedPicture decoded;
  std::string why;
  // Has to stop the test on failure, since the size and pixels below are only meaningful after a
  // successful decode.
  ASSERT_TRUE(DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), decoded, why)) << why;
  const CPicture drawn = DrawLevelMap(DungeonCoeffs{}, 1);
  ASSERT_EQ(decoded.width, drawn.width);
  ASSERT_EQ(decoded.height, drawn.height);
  // The top byte of a drawn pixel is masked off, so only the lower 24 bits are compared. The sizes
  // were matched first, which keeps the index within both pictures.
  for (size_t i = 0; i < drawn.pixels.size(); ++i) ASSERT_EQ(decoded.pixels[i], drawn.pixels[i] & 0xFFFFFFu) << i;
  const ToolRun unwritable = RunTool({"png", "1", (dir.path + "/no/such/folder.png").c_str()});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
  // On Linux this device opens normally and fails each write for lack of space, so it covers a
  // failure after opening; the missing folder above covers failure to open.
  const ToolRun full = RunTool({"png", "1", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write '/dev/full'"), std::string::npos);
}

TEST(MapTool, FeaturesFollowTheArrivalRules) {
  const DungeonCoeffs coeffs;
  auto folded = [&](int32_t x, int32_t y, int32_t z) { return FoldFeature(FeatureCode(CellAt(coeffs, x, y, z))); };
  EXPECT_EQ(ArrivalFeature(coeffs, 25, 13, 1), MAP_STAIRS_UP) << "the start cell leads up to the inn";
  int checked[MAP_FEATURE_KINDS] = {};
  // The first and last levels have rules of their own; the others stand for the levels between.
  for (int32_t z : {1, 2, 17, 49, 50}) {
    for (int32_t y = 1; y <= 200; ++y) {
      for (int32_t x = 1; x <= 200; ++x) {
        const MapFeature f = ArrivalFeature(coeffs, x, y, z);
        ++checked[f];
        const int32_t own = folded(x, y, z);
        // Level 1 has no level above it, so 0 is used as a code without a feature.
        const int32_t above = z > 1 ? folded(x, y, z - 1) : 0;
        // Stairs up are not stored in the cell itself: they show where the level above has stairs
        // down. On level 1 the cell's own elevator-up code counts as stairs up instead.
        const bool up = above == FEATURE_STAIRS_DOWN || (z == 1 && own == FEATURE_ELEVATOR_UP);
        const bool down = own == FEATURE_STAIRS_DOWN && z != 50;
        // A cell with stairs down, below another with stairs down, gives both on level 17 but only
        // stairs up on level 50, where nothing lies further down.
        const MapFeature stairs = up && down ? MAP_STAIRS_BOTH : up ? MAP_STAIRS_UP : down ? MAP_STAIRS_DOWN : MAP_NOTHING;
        if (stairs != MAP_NOTHING) {
          ASSERT_EQ(f, stairs) << x << "," << y << "," << z;
          // Stairs hide whatever else the cell's code would show, so the table below must not be
          // consulted.
          continue;
        }
        // Without stairs the cell's own folded code speaks, with the level-50 lift.
        const MapFeature byCode[10] = {MAP_NOTHING,     z == 1 ? MAP_NOTHING : MAP_ELEVATOR,
                                       z == 50 ? MAP_ELEVATOR : MAP_PIT, MAP_TELEPORTER,
                                       MAP_NOTHING,     MAP_ALTAR, MAP_FOUNTAIN, MAP_CUBE, MAP_THRONE, MAP_BOX};
        // The folded code is used directly as an index, so it has to lie between 0 and 9. Code 2,
        // for example, is a pit on level 49 and an elevator on level 50.
        ASSERT_EQ(f, byCode[own]) << x << "," << y << "," << z;
      }
    }
  }
  // The sample reaches every kind, so each rule above was exercised.
  for (int kind = 0; kind < MAP_FEATURE_KINDS; ++kind) EXPECT_GT(checked[kind], 0) << "kind " << kind;
}

}  // namespace
