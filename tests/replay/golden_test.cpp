// Golden replays: recorded sessions that together go through the title,
// character creation and reading, play with its commands, prompts, fights,
// spells, features, stairs and the inn, death and the try-again question.
// Each is replayed headless and its final state compared with the expected
// one in golden/<name>.state: a change in what the game does shows as a diff.
//
// To make the expected files again after a deliberate change of behaviour:
//   MIRK_GOLDEN=update  replay the recordings and rewrite the .state files;
//   MIRK_GOLDEN=record  play the sessions again from their plans, rewrite the
//                       recordings and the .state files, and print what the
//                       sessions went through.
// (run the test program from the game folder, e.g. ctest -R Golden with the
// variable set, then look at the diff before committing it).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/files.h"
#include "replay/recording.h"
#include "replay/recording_text.h"
#include "replay/replay_player.h"
#include "replay/session_bot.h"
#include "rules/character.h"
#include "rules/character_file.h"

namespace fs = std::filesystem;

namespace {

struct Golden {
  const char* name;
  SessionPlan plan;
  bool storeHero;  // a strong hero waits in the save folder
};

SessionPlan Plan(uint32_t seed, uint32_t chooser, const char* name, bool readStored, int frames, int tries) {
  SessionPlan plan;
  plan.seed = seed;
  plan.chooserSeed = chooser;
  plan.name = name;
  plan.readStored = readStored;
  plan.framesOfPlay = frames;
  plan.triesAgain = tries;
  plan.keyOdds = 50;
  return plan;
}

const Golden kGoldens[] = {
    // A name with no file (refused), a new character who dies, tries again,
    // and at last quits and declines to try again.
    {"newcomer", Plan(5, 11, "ODO", true, 400, 3), false},
    // A stored hero read from the save folder, with gold and spell units:
    // fights won and evaded, spells, features and objects, pits, stairs,
    // the inn, deep levels; three paths that each find what the others miss
    // (a spell's direction; the teleport spell's questions; held monsters).
    {"veteran", Plan(9, 6, "HILDA7", true, 20000, 2), true},
    {"stranger", Plan(9, 5, "HILDA7", true, 20000, 2), true},
    {"wanderer", Plan(9, 18, "HILDA7", true, 20000, 2), true},
};

void StoreHero(const std::string& folder, const std::string& name) {
  CCharacter hero;
  std::snprintf(hero.name, sizeof hero.name, "%s", name.c_str());
  hero.strength = hero.constitution = hero.intelligence = 18;
  hero.dexterity = hero.wisdom = hero.charisma = 18;
  hero.hitPoints = hero.hitPointsMax = 30000;
  hero.spellUnits = hero.spellUnitsMax = 300;
  hero.level = 12;
  hero.experience = 60000;
  hero.gold = 2500;
  ASSERT_TRUE(WriteCharacterFile(hero, folder));
}

std::string Folder(const std::string& tag) {
  return files::MakeScratchFolder("mirk-golden-" + tag);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

std::string GoldenPath(const Golden& g, const char* suffix) {
  return std::string(MIRK_GOLDEN_DIR) + "/" + g.name + suffix;
}

const char* Mode() {
  const char* mode = std::getenv("MIRK_GOLDEN");
  return mode ? mode : "";
}

void RecordAgain(const Golden& g, SessionCoverage& all) {
  const std::string save = Folder(std::string("rec_") + g.name);
  if (g.storeHero) StoreHero(save, g.plan.name);
  const std::string out = GoldenPath(g, ".mrec");
  fs::remove(out);
  SessionCoverage coverage;
  {
    SessionBot bot(g.plan, save, out);
    ASSERT_TRUE(bot.Run()) << g.name << ": the session did not end";
    bot.App().FinishRecording();
    coverage = bot.Coverage();
  }
  std::string prompts;
  for (int32_t p : coverage.prompts) prompts += " " + std::to_string(p);
  std::printf("%s: %d frames; prompts%s; deaths %d; deepest %d; inn %d; teleport %d; pause keys %d\n", g.name,
              coverage.frames, prompts.c_str(), coverage.deaths, coverage.deepest, coverage.inn, coverage.teleport,
              coverage.pauseKeys);
  all.prompts.insert(coverage.prompts.begin(), coverage.prompts.end());
  all.menus.insert(coverage.menus.begin(), coverage.menus.end());
  all.inn |= coverage.inn;
  all.teleport |= coverage.teleport;
  all.deaths += coverage.deaths;
  all.pauseKeys += coverage.pauseKeys;
  fs::remove_all(save);
}

TEST(GoldenReplays, RecordedSessionsEndAsExpected) {
  const std::string mode = Mode();
  if (mode == "record") {
    SessionCoverage all;
    for (const Golden& g : kGoldens) RecordAgain(g, all);
    // Together the sessions must still go everywhere they are meant to.
    for (int32_t p = PS_PIT; p <= PS_SAVE_CONFIRM; ++p) {
      if (p == PS_INN + 0 && !all.inn) ADD_FAILURE() << "no session reached the inn";
      if (p != 3 && p != 12 && !all.prompts.count(p)) std::printf("no session opened prompt %d\n", p);
    }
    EXPECT_TRUE(all.teleport);
    EXPECT_GE(all.deaths, 2);
    EXPECT_GT(all.pauseKeys, 0);
  }
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE(g.name);
    Recording recording;
    std::string error;
    ASSERT_TRUE(LoadRecording(GoldenPath(g, ".mrec"), recording, error)) << error;
    const std::string save = Folder(std::string("play_") + g.name);
    std::string got;
    {
      CReplayPlayer player(recording, save);
      ASSERT_EQ(player.Play(), ReplayEnd::Finished) << player.Problem();
      got = Join(player.FinalState());
    }
    fs::remove_all(save);
    // The run as it was recorded ended where its replay ends.
    EXPECT_EQ(got, Join(recording.finalState));
    if (mode == "update" || mode == "record") WriteText(GoldenPath(g, ".state"), got);
    EXPECT_EQ(got, ReadText(GoldenPath(g, ".state"))) << "the game now ends this session elsewhere";
  }
}

}  // namespace
