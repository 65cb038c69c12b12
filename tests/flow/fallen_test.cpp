// The record of the fallen: the line of each hero's end, the table of
// --fallen, damaged and huge files, and the game appending as heroes fall.
#include "flow/fallen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "flow/game_harness.h"
#include "rules/prompt_state.h"
#include "play/test_view.h"
#include "rules/monsters.h"
#include "rules/save_folder.h"

namespace {

// Follows the record of lost heroes from a single line of text, through parsing, sorting and the
// printed table, to a file that a running game appends to. Hero builds the entries, and Names
// joins their names so that a whole order is compared at once. FallenLine and ParseFallen work on
// text and ReadFallen on a path; the FallenRecord that comes out carries the heroes, the count of
// damaged lines and any problem on to FallenTable.
FallenHero Hero(const char* name, int32_t level, int32_t experience, int32_t safe, int32_t dungeon,
                const char* cause, const char* date = "2026-12-18 21:05") {
  FallenHero hero;
  hero.date = date;
  hero.name = name;
  hero.level = level;
  hero.experience = experience;
  hero.goldInSafe = safe;
  hero.dungeonLevel = dungeon;
  hero.cause = cause;
  return hero;
}

std::string Names(const std::vector<FallenHero>& heroes) {
  std::string out;
  for (const FallenHero& h : heroes) out += (out.empty() ? "" : " ") + h.name;
  return out;
}

TEST(Fallen, EachEndIsOneLineThatReadsBack) {
  const FallenHero hilda = Hero("HILDA7", 12, 60000, 2500, 14, "LEVEL 13 DRAGON");
  EXPECT_EQ(FallenLine(hilda), "2026-12-18 21:05\tHILDA7\t12\t60000\t2500\t14\tLEVEL 13 DRAGON\n");
  // The two lines are joined without a separator because FallenLine ends each with its own
  // newline.
  const FallenRecord back = ParseFallen(FallenLine(hilda) + FallenLine(Hero("ODO", 1, 0, -5, 1, "QUIT")));
  ASSERT_EQ(back.heroes.size(), 2u);
  EXPECT_EQ(back.damaged, 0u);
  // Writing the parsed hero out again compares all seven fields in one go.
  EXPECT_EQ(FallenLine(back.heroes[0]), FallenLine(hilda));
  EXPECT_EQ(back.heroes[1].goldInSafe, -5);

  // Monster types just outside both ends of the range, -1 and kMonsterTypes, must fall back to "A
  // MONSTER" and not index the table of monsters.
  struct Cause {
    HeroEnd end;
    const char* text;
  } causes[] = {
      {{DeathCause::Monster, 5, 3}, "LEVEL 3 ORC"},
      {{DeathCause::Monster, 19, 50}, "LEVEL 50 DRAGON"},
      {{DeathCause::Monster, -1, 0}, "A MONSTER"},
      {{DeathCause::Monster, kMonsterTypes, 1}, "A MONSTER"},
      {{DeathCause::Pit}, "A PIT"},
      {{DeathCause::Poison}, "POISON"},
      {{DeathCause::Trap}, "A TRAP"},
      {{DeathCause::Box}, "THE BOX'S BOLT"},
      {{DeathCause::Spell}, "A SPELL THAT BACKFIRED"},
      {{DeathCause::Quit}, "QUIT"},
  };
  for (const Cause& c : causes) EXPECT_EQ(CauseText(c.end), c.text);
  // Sixteen characters is the length of a date such as "2026-12-18 21:05": ten, a space and five.
  EXPECT_EQ(LocalDateTime().size(), 16u);
}

TEST(Fallen, DamagedLinesAreLeftOutAndCounted) {
  const char* const good = "2026-12-18 21:05\tODO\t1\t0\t0\t1\tQUIT";
  const char* const damaged[] = {
      "2026-12-18 21:05\tODO\t1\t0\t0\t1",               // six fields
      "2026-12-18 21:05\tODO\t1\t0\t0\t1\tQUIT\tMORE",   // eight
      "2026-12-18\tODO\t1\t0\t0\t1\tQUIT",               // no time
      "2026-12-18 21:5x\tODO\t1\t0\t0\t1\tQUIT",
      "2026-12-18 21:05\todo\t1\t0\t0\t1\tQUIT",         // not a stored name
      "2026-12-18 21:05\t../ETC\t1\t0\t0\t1\tQUIT",
      "2026-12-18 21:05\t\t1\t0\t0\t1\tQUIT",
      "2026-12-18 21:05\tODO\tone\t0\t0\t1\tQUIT",
      "2026-12-18 21:05\tODO\t1\t2147483648\t0\t1\tQUIT",  // beyond 32 bits
      "2026-12-18 21:05\tODO\t1\t-\t0\t1\tQUIT",
      "2026-12-18 21:05\tODO\t1\t0\t0\t1\t",             // no cause
      "2026-12-18 21:05\tODO\t1\t0\t0\t1\tQU\x1bIT",      // a control byte
  };
  // Notes and blank lines are no heroes and no damage.
  std::string text = "# my heroes\r\n\n";
  for (const char* line : damaged) text += std::string(line) + "\n";
  // The carriage return before the newline must not count as part of the cause, or this good line
  // would be refused as holding a control byte.
  text += std::string(good) + "\r\n";
  // A cause one byte over the limit makes the whole line damaged; it is not shortened to fit.
  text += "2026-12-18 21:05\tODO\t1\t0\t0\t1\t" + std::string(kMaxFallenCause + 1, 'X') + "\n";
  text += std::string(good);  // a last line without its newline still counts
  const FallenRecord record = ParseFallen(text);
  EXPECT_EQ(record.heroes.size(), 2u);
  // The twelve lines of the array and the one with the overlong cause make thirteen.
  EXPECT_EQ(record.damaged, std::size(damaged) + 1);
}

TEST(Fallen, TheTableShowsTheBestFirst) {
  FallenRecord record;
  // Three heroes tie at level 3 with 4120 experience. BRAN leads them by dungeon level 6 against
  // 4, then ANNA's 1200 gold puts her before TAM's 950. The two ODOs are equal in all four values.
  record.heroes = {
      Hero("ODO", 1, 0, 0, 1, "QUIT", "2026-12-17 20:58"),
      Hero("TAM", 3, 4120, 950, 4, "LEVEL 5 ORC"),
      Hero("HILDA7", 12, 60000, 2500, 14, "LEVEL 13 DRAGON"),
      Hero("BRAN", 3, 4120, 950, 6, "A PIT"),
      Hero("ANNA", 3, 4120, 1200, 4, "POISON"),
      Hero("ODO", 1, 0, 0, 1, "A TRAP", "2026-12-18 09:00"),
  };
  // Level, then experience, the dungeon level, the gold; equal ones as they fell.
  EXPECT_EQ(Names(BestFirst(record.heroes)), "HILDA7 BRAN ANNA TAM ODO ODO");
  // The names cannot tell the two ODOs apart, but the cause can: QUIT was entered first and must
  // stay first, so the sort has to be stable.
  EXPECT_EQ(BestFirst(record.heroes)[4].cause, "QUIT");
  record.damaged = 1;
  EXPECT_EQ(FallenTable(record, "/data/fallen.txt"),
            "The fallen, best first (/data/fallen.txt):\n"
            "\n"
            "   NAME    LEVEL  EXPERIENCE  IN THE SAFE  DUNGEON  ENDED BY         DATE\n"
            "1  HILDA7     12       60000         2500       14  LEVEL 13 DRAGON  2026-12-18 21:05\n"
            "2  BRAN        3        4120          950        6  A PIT            2026-12-18 21:05\n"
            "3  ANNA        3        4120         1200        4  POISON           2026-12-18 21:05\n"
            "4  TAM         3        4120          950        4  LEVEL 5 ORC      2026-12-18 21:05\n"
            "5  ODO         1           0            0        1  QUIT             2026-12-17 20:58\n"
            "6  ODO         1           0            0        1  A TRAP           2026-12-18 09:00\n"
            "\n"
            "1 damaged line left out.\n");
  EXPECT_EQ(FallenTable(FallenRecord{}, "/data/fallen.txt"), "No hero has fallen yet (/data/fallen.txt).\n");
}

TEST(Fallen, AHugeOrStrangeFileNeverStopsTheTable) {
  CScratchFolder scratch;
  const std::string path = scratch.path + "/fallen.txt";
  EXPECT_TRUE(ReadFallen(path).heroes.empty());
  EXPECT_TRUE(ReadFallen(path).problem.empty()) << "nothing there yet is no problem";

  // Beyond the cap: the newest heroes, at the end, are read, the line cut
  // by the cap left out, and the older part (here junk) is not read.
  const std::string line = FallenLine(Hero("ODO", 1, 0, 0, 1, "QUIT"));
  const std::string newest = FallenLine(Hero("NEW", 1, 0, 0, 1, "QUIT"));
  ASSERT_EQ(line.size(), newest.size());
  for (const size_t junk : {size_t(0), 3 * kMaxFallenBytes}) {
    SCOPED_TRACE(junk);
    std::string text(junk, '\xff');
    while (text.size() - junk <= kMaxFallenBytes) text += line;
    WriteBytes(path, text + newest);
    const FallenRecord big = ReadFallen(path);
    EXPECT_TRUE(big.cut);
    EXPECT_EQ(big.damaged, 0u);
    EXPECT_EQ(big.heroes.size(), kMaxFallenBytes / line.size());
    ASSERT_FALSE(big.heroes.empty());
    EXPECT_EQ(big.heroes.back().name, "NEW");
    EXPECT_NE(FallenTable(big, path).find("Only the last MiB"), std::string::npos);
  }

  // Binary junk: every piece between newlines is a damaged line.
  WriteBytes(path, std::string("\x00\x01\n\xfe\t\t\t\t\t\t\n", 11));
  EXPECT_EQ(ReadFallen(path).damaged, 2u);

  std::filesystem::remove(path);
  std::filesystem::create_directories(path);
  const FallenRecord folder = ReadFallen(path);
  EXPECT_EQ(folder.problem, "not a regular file");
  EXPECT_EQ(FallenTable(folder, path), path + ": not a regular file\n");
}

// The game's end of a hero, quit or killed, is appended as it happens, with
// the deepest level of that game; a game told of no record writes none.
TEST(Fallen, TheGameAppendsEachHeroItLoses) {
  CScratchFolder scratch;
  const std::string path = scratch.path + "/fallen.txt";
  {
    // This game lives in an inner block and is gone before the record is read back, so what is
    // checked below comes from the file alone.
    GameHarness h(3);
    h.app.RecordFallenTo(path);
    h.NewCharacter("ODO");
    h.game().ResetView();
    h.ch().posZ = 7;
    // The frame run on level 7 lets the game notice that depth. The hero then quits on level 3,
    // and the record must still say 7.
    h.Frame();
    h.ch().posZ = 3;
    h.ch().goldInSafe = 120;
    h.Key('Q');
    h.Frame();
    // Q only raises the question; the hero is lost, and the line written, after the Y.
    ASSERT_EQ(h.game().PromptState(), PS_QUIT_CONFIRM);
    h.Key('Y');
    h.Frame();
    ASSERT_EQ(h.app.GetMenuStep(), MENU_DEATH);
    EXPECT_EQ(h.app.DeepestLevel(), 7);

    // Again, killed by an orc on the fifth level.
    ASSERT_TRUE(h.FramesUntil([&] { return h.app.GetMenuStep() == MENU_TRY_AGAIN; }));
    h.Key('Y');
    h.Frame();
    h.NewCharacter("TAM");
    // No frame runs between this and CheckDeath, so the level a hero dies on must count by itself.
    // Expecting 5 also shows that the 7 of the game before is not carried over.
    h.ch().posZ = 5;
    Inside(h.game()).monster.type = 5;
    Inside(h.game()).monster.level = 4;
    h.ch().hitPoints = 0;
    // The monster's type and level are set beforehand because the cause text is made from them:
    // type 5 at level 4 gives "LEVEL 4 ORC".
    EXPECT_TRUE(h.game().CheckDeath("YOU DIED...", true, DeathCause::Monster));
  }
  const FallenRecord record = ReadFallen(path);
  ASSERT_EQ(record.heroes.size(), 2u);
  EXPECT_EQ(record.damaged, 0u);
  const FallenHero& odo = record.heroes[0];
  EXPECT_EQ(odo.name, "ODO");
  EXPECT_EQ(odo.level, 1);
  EXPECT_EQ(odo.goldInSafe, 120);
  EXPECT_EQ(odo.dungeonLevel, 7);
  EXPECT_EQ(odo.cause, "QUIT");
  EXPECT_EQ(record.heroes[1].name, "TAM");
  EXPECT_EQ(record.heroes[1].dungeonLevel, 5);
  EXPECT_EQ(record.heroes[1].cause, "LEVEL 4 ORC");

  // Not told where: nothing written anywhere.
  GameHarness quiet(3, scratch.path + "/SAVE");
  // RecordFallenTo is not called on this harness. Its save folder lies inside the scratch folder,
  // so a record written beside the saves would be found by the last check.
  quiet.NewCharacter("ODO");
  quiet.ch().hitPoints = 0;
  quiet.game().CheckDeath("YOU DIED!!", false, DeathCause::Quit);
  EXPECT_EQ(ReadFallen(path).heroes.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(scratch.path + "/SAVE/" + kFallenFileName));
}

}  // namespace
