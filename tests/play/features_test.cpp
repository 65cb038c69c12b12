// The altar, the fountain, the gray cube and the throne: seeded answers and
// the outcomes a player would notice.
#include <climits>
#include <iterator>
#include <set>
#include <string>

#include "play/explore_fixture.h"
#include "play/test_view.h"
#include "rules/random.h"
#include "rules/monsters.h"
#include "rules/tables.h"

namespace {

class FeatureTest : public ExploreTest {
 protected:
  // The 16x16 cell of the screen at text column `column` of `line`
  // shows the blank tile of the walls picture.
  bool CellIsBlankTile(int32_t column, int32_t line) const {
    const CRect& tile = Inside(view).pictures.wallTiles[3];
    for (int dy = 0; dy < 16; ++dy) {
      for (int dx = 0; dx < 16; ++dx) {
        if (app.screen.GetPixel(column * 16 + dx, 304 + 16 * line + dy) !=
            Inside(view).pictures.walls.GetPixel(tile.left + dx, tile.top + dy)) {
          return false;
        }
      }
    }
    return true;
  }
};

}  // namespace

// What a donation comes to: too little for the level, more than the purse,
// an empty entry, part of the purse, all of it. Held for many seeds, since
// the outcome must not depend on chance.
TEST_F(FeatureTest, AltarDonationsRefusedThankedOrHeard) {
  struct Case {
    int32_t z, gold;
    const char* typed;
    int32_t goldAfter;
    const char* seen;  // null: neither thanks nor blessing
  } cases[] = {
      {1, 1000, "49", 1000, nullptr},
      {2, 1000, "99", 1000, nullptr},
      {1, 1000, "", 1000, nullptr},
      {1, 100, "101", 100, "YOU DON'T HAVE THAT MUCH!"},
      {1, INT_MAX, "99999999999", INT_MAX, "YOU DON'T HAVE THAT MUCH!"},  // 10 digits kept, no overflow
      {1, 1000, "00000000500", 950, "THANK YOU FOR YOUR DONATION"},      // the 11th digit is dropped
      {1, 1000, "999", 1, "THANK YOU FOR YOUR DONATION"},
      {2, 100, "100", 0, "YOU HAVE BEEN HEARD"},
      {1, INT_MAX, "2147483647", 0, "YOU HAVE BEEN HEARD"},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(std::string(c.typed) + " seed " + std::to_string(seed));
      PlaceAt(30, 30, c.z);
      ch.gold = c.gold;
      ch.hitPoints = ch.hitPointsMax = 100000;
      Inside(game).monster.type = -1;
      Ask(PS_ALTAR_DONATE, "PRESS <RET> TO DONATE");
      app.random.Seed(seed);
      game.HandlePromptKey(KEY_RETURN);
      EXPECT_EQ(game.PromptState(), PS_ALTAR_GOLD);
      Answer(c.typed);
      game.HandlePromptKey(KEY_RETURN);
      EXPECT_EQ(ch.gold, c.goldAfter);
      if (c.seen) {
        EXPECT_TRUE(app.Showed(c.seen));
      }
      const bool thanked = app.Showed("THANK YOU FOR YOUR DONATION");
      const bool heard = app.Showed("YOU HAVE BEEN HEARD");
      if (c.goldAfter == c.gold) {
        EXPECT_FALSE(thanked || heard);
      } else {
        EXPECT_NE(thanked, heard);
        EXPECT_EQ(game.PromptState(), PS_NONE);
      }
    }
  }
}

// The whole purse earns up to 100 turns of one of the first six effect
// entries (entry 0 included), starting from 0 when it had run out.
TEST_F(FeatureTest, AltarBlessingLastsAtMostAHundredTurns) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    ch.ClearEffects();
    for (int k = 0; k < 6; ++k) ch.effects[k] = -5;
    ch.gold = 70;
    Ask(PS_ALTAR_GOLD, "HOW MUCH GOLD?");
    Inside(game).prompt.goldEntry.clear();
    app.random.Seed(seed);
    Answer("70\r");
    int changed = 0;
    for (int k = 0; k < 6; ++k) {
      if (ch.effects[k] == -5) continue;
      ++changed;
      EXPECT_GE(ch.effects[k], 0);
      EXPECT_LE(ch.effects[k], 100);
    }
    EXPECT_EQ(changed, 1);
  }
}

// Refused gifts and the "NO" to donating call up a monster 70 % of the time:
// never one of the undead, and never with a special opening move.
TEST_F(FeatureTest, AltarSummonsOnlyLivingMonsters) {
  int summoned = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    PlaceAt(30, 30, 5);
    ch.hitPoints = ch.hitPointsMax = 100000;
    ch.gold = 10;
    Inside(game).monster.type = -1;
    app.flowPhase = PHASE_PLAY;
    const bool donating = seed % 2 == 0;
    if (donating) {
      Ask(PS_ALTAR_GOLD, "HOW MUCH GOLD?");
      Inside(game).prompt.goldEntry.clear();
    } else {
      Ask(PS_ALTAR_DONATE, "PRESS <RET> TO DONATE");
    }
    app.random.Seed(seed);
    game.HandlePromptKey(donating ? KEY_RETURN : 'N');
    if (!app.Showed("DIRTY PAGAN TRASH!")) {
      EXPECT_EQ(game.PromptState(), PS_NONE);
      continue;
    }
    ++summoned;
    ASSERT_GE(Inside(game).monster.type, 0);
    EXPECT_FALSE(MonsterOf(Inside(game).monster.type).undead) << MonsterOf(Inside(game).monster.type).name;
    EXPECT_GE(Inside(game).monster.level, 1);
    EXPECT_LE(Inside(game).monster.level, 11);
    EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
  }
  EXPECT_GT(summoned, 150);
}

// The fountain's water by colour: only WHITE water heals (second draw 0 or
// 1), and the poison threshold grows by 15 of 100 per colour.
TEST_F(FeatureTest, FountainWaterByColour) {
  struct Case {
    int32_t colour;
    int r;        // the water draw, % 10
    int p;        // the poison draw, % 100 (when drawn)
    const char* seen;
  } cases[] = {
      {0, 0, -1, "YOU FEEL BETTER"}, {0, 1, -1, "YOU FEEL BETTER"}, {0, 2, 1, "YOU JUST "},
      {0, 2, 0, "IT'S POISON!!"},    {1, 0, 16, "YOU JUST "},       {1, 1, 15, "IT'S POISON!!"},
      {4, 0, 60, "IT'S POISON!!"},   {4, 9, 61, "YOU JUST "},       {3, 5, 45, "IT'S POISON!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FountainColors[c.colour]) + " " + c.seen);
    PlaceAt(30, 30, 4);
    ch.hitPoints = 50;
    ch.hitPointsMax = 200;
    ch.experience = 5000;
    ch.level = 3;
    Inside(game).found.fountainColor = c.colour;
    SeedWhere([&](CRandom& r) {
      if (r.Mod(10) >= 7 || r.Mod(10) != c.r) return false;
      return c.p < 0 || r.Mod(100) == c.p;
    });
    Ask(PS_FOUNTAIN, "<RET> TO DRINK SOME:");
    game.HandlePromptKey(KEY_RETURN);
    EXPECT_TRUE(app.Showed(c.seen));
    const std::string seen = c.seen;
    if (seen == "YOU FEEL BETTER") {
      EXPECT_GT(ch.hitPoints, 50);
      EXPECT_LE(ch.hitPoints, 62);  // at most 3 x level 4
      EXPECT_TRUE(app.Showed("YOU HEAL " + std::to_string(ch.hitPoints - 50) + " POINTS"));
    } else if (seen == "IT'S POISON!!") {
      EXPECT_LT(ch.hitPoints, 50);
      EXPECT_GE(ch.hitPoints, 38);
      EXPECT_TRUE(app.Showed("YOU LOSE " + std::to_string(50 - ch.hitPoints) + " HIT POINTS"));
    } else {
      EXPECT_EQ(ch.hitPoints, 50);
    }
    EXPECT_EQ(game.PromptState(), PS_NONE);
    EXPECT_EQ(Inside(view).shown.sprite, nullptr);
  }
}

// Poison that empties the hit points ends play there and then.
TEST_F(FeatureTest, FountainPoisonCanKill) {
  PlaceAt(30, 30, 4);
  ch.hitPoints = 1;
  Inside(game).found.fountainColor = 4;
  SeedWhere([](CRandom& r) { return r.Mod(10) < 7 && r.Mod(10) > 1 && r.Mod(100) <= 60; });
  Ask(PS_FOUNTAIN, "<RET> TO DRINK SOME:");
  game.HandlePromptKey(KEY_RETURN);
  EXPECT_EQ(app.deaths, 1);
  EXPECT_EQ(app.flowPhase, PHASE_MENU);
  ASSERT_EQ(app.ends.size(), 1u);
  EXPECT_EQ(app.ends[0].cause, DeathCause::Poison);
}

// The magic of the water: refreshed, drunk, dispossessed of every item, or
// spell units beyond the maximum.
TEST_F(FeatureTest, FountainMagic) {
  struct Case {
    int r2, r3, r4;  // -1: not drawn
    const char* seen;
  } cases[] = {
      {5, -1, -1, "YOU FEEL REFRESHED!"},
      {4, 6, -1, "ACTUALLY YOU'RE DRUNK"},
      {0, 5, 6, "YOU HAVE BEEN DISPOSESSED!!"},
      {4, 0, 5, "YOU NOW HAVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen);
    PlaceAt(30, 30, 10);
    for (int i = 0; i < 10; ++i) ch.items[i] = i + 3;
    ch.effects[EFFECT_DRUNK] = -4;
    ch.spellUnits = ch.spellUnitsMax = 10;
    SeedWhere([&](CRandom& r) {
      if (r.Mod(10) < 7 || r.Mod(10) != c.r2) return false;
      if (c.r3 >= 0 && r.Mod(10) != c.r3) return false;
      if (c.r4 >= 0 && r.Mod(10) != c.r4) return false;
      return c.r4 < 0 || r.Mod(40) > 0;  // some spell units when they surge
    });
    Ask(PS_FOUNTAIN, "<RET> TO DRINK SOME:");
    game.HandlePromptKey(KEY_RETURN);
    EXPECT_TRUE(app.Showed(c.seen));
    const std::string seen = c.seen;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ch.items[i], seen == "YOU HAVE BEEN DISPOSESSED!!" ? 0 : i + 3);
    if (seen == "ACTUALLY YOU'RE DRUNK") {
      EXPECT_GE(ch.effects[EFFECT_DRUNK], 1);
      EXPECT_LE(ch.effects[EFFECT_DRUNK], 15);
    } else {
      EXPECT_EQ(ch.effects[EFFECT_DRUNK], -4);
    }
    if (seen == "YOU NOW HAVE") {
      EXPECT_GT(ch.spellUnits, 10);
      EXPECT_TRUE(app.Showed("YOU NOW HAVE " + std::to_string(ch.spellUnits) + " SPELLS"));
    } else {
      EXPECT_EQ(ch.spellUnits, 10);
    }
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }
}

// Typing a level at the cube: the third digit is dropped, backspace edits,
// out-of-range numbers ask again, and a good number carries the adventurer
// through the cube at the same x and y.
TEST_F(FeatureTest, CubeLevelEntry) {
  struct Case {
    const char* typed;  // '\b' is backspace
    int32_t toZ;        // 0: "NO YOU FOOL!" and the question again
  } cases[] = {
      {"0", 0}, {"51", 0}, {"99", 0}, {"", 0}, {"\b\b3", 3}, {"50", 50}, {"507", 50}, {"12\b7", 17}, {"08", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PlaceAt(33, 44, 2);
    view.ShowAdventurer();
    view.ShowSprite(SPRITE_CUBE, 0, 0);
    SeedWhere([](CRandom& r) { return r.Mod(10) > 2; });
    Ask(PS_CUBE, "<RET> TO WALK IN:");
    game.HandlePromptKey(KEY_RETURN);
    ASSERT_EQ(game.PromptState(), PS_CUBE_NUMBER);
    EXPECT_EQ(view.MessageText(2), "A NUMBER FROM 1 TO 50:");
    app.soundBackend.ClearRecords();
    Answer(c.typed);
    game.HandlePromptKey(KEY_RETURN);
    if (c.toZ == 0) {
      EXPECT_TRUE(app.Showed("NO YOU FOOL!"));
      EXPECT_EQ(game.PromptState(), PS_CUBE_NUMBER);
      EXPECT_EQ(Messages(), "A NUMBER FROM 1 TO 50:\n\n\n\n");
      EXPECT_EQ(Inside(game).prompt.cubeEntry, "");
      EXPECT_EQ(ch.posZ, 2);
      EXPECT_EQ(app.soundBackend.Plays().size(), 0u);
    } else {
      EXPECT_EQ(ch.posZ, c.toZ);
      EXPECT_EQ(ch.posX, 33);
      EXPECT_EQ(ch.posY, 44);
      EXPECT_EQ(game.PromptState(), PS_NONE);
      EXPECT_EQ(Inside(view).shown.sprite, nullptr);
      ASSERT_EQ(app.soundBackend.Plays().size(), 1u);
      EXPECT_EQ(app.soundBackend.Plays()[0].sample, Inside(view).sounds.grayCube);
    }
  }
}

// Each digit erases the ten cells after the question with the blank tile and
// redraws the entry followed by three blanks, for both entries.
TEST_F(FeatureTest, NumberEntriesRedrawTheirCells) {
  struct Case {
    int32_t state;
    const char* question;
    int32_t column;
    const char* typed;
    const char* shown;
  } cases[] = {
      {PS_ALTAR_GOLD, "HOW MUCH GOLD?", 15, "123456789012", "HOW MUCH GOLD? 1234567890   "},
      {PS_ALTAR_GOLD, "HOW MUCH GOLD?", 15, "98\b", "HOW MUCH GOLD? 9   "},
      {PS_CUBE_NUMBER, "A NUMBER FROM 1 TO 50:", 23, "4x7", "A NUMBER FROM 1 TO 50: 47   "},
      {PS_CUBE_NUMBER, "A NUMBER FROM 1 TO 50:", 23, "\b1", "A NUMBER FROM 1 TO 50: 1   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Ask(c.state, c.question);
    Inside(game).prompt.goldEntry.clear();
    Inside(game).prompt.cubeEntry.clear();
    Answer(c.typed);
    EXPECT_EQ(game.PromptState(), c.state);
    const std::string line = view.MessageText(1);
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1) + "   ", c.shown);
    // The last of the ten cells is left blank by a short entry.
    if (std::string(c.shown).size() < size_t(c.column) + 13) {
      EXPECT_TRUE(CellIsBlankTile(c.column + 9, 1));
    }
    EXPECT_FALSE(CellIsBlankTile(c.column - 2, 1)) << "the question stays";
  }
}

// The cube's own choice ("RET"): a level of the dungeon drawn at once.
TEST_F(FeatureTest, CubeChoosesTheLevelItself) {
  PlaceAt(33, 44, 2);
  SeedWhere([](CRandom& r) { return r.Mod(10) <= 2 && r.Mod(50) + 1 == 37; });
  Ask(PS_CUBE, "<RET> TO WALK IN:");
  game.HandlePromptKey(KEY_RETURN);
  EXPECT_TRUE(app.Showed("RET"));
  EXPECT_EQ(ch.posZ, 37);
  EXPECT_EQ(ch.posX, 33);
  EXPECT_EQ(game.PromptState(), PS_NONE);
}

// Every answer at the throne silences it first.
TEST_F(FeatureTest, EveryThroneAnswerStopsItsSound) {
  for (uint32_t key : {uint32_t('P'), uint32_t('s'), uint32_t('R'), uint32_t('i'), uint32_t('Z'), 13u}) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(std::to_string(key) + " seed " + std::to_string(seed));
      PlaceAt(30, 30, 3);
      ch.hitPoints = ch.hitPointsMax = 100000;
      app.flowPhase = PHASE_PLAY;
      Ask(PS_THRONE, "iGNORE IT:");
      Inside(game).throneChannel = app.sound.PlaySound(-1, Inside(view).sounds.throne);
      app.soundBackend.ClearRecords();
      app.random.Seed(seed);
      game.HandlePromptKey(key);
      ASSERT_FALSE(app.soundBackend.Stops().empty());
      EXPECT_EQ(app.soundBackend.Stops()[0], Inside(game).throneChannel);
      EXPECT_NE(game.PromptState(), PS_THRONE);
    }
  }
}

// The gong: with the level at most the dungeon level, experience becomes
// exactly the next threshold and the level rises; deeper than the dungeon it
// does nothing; the other half of the time experience halves.
TEST_F(FeatureTest, ThroneGong) {
  struct Case {
    int32_t level, z;
    bool raise;  // the third draw below 5
    int32_t experience, levelAfter;
  } cases[] = {
      {3, 5, true, 8000, 4}, {5, 5, true, 32000, 6}, {6, 5, true, 40000, 6},
      // Beyond level 21 the threshold no longer fits: experience saturates.
      {21, 30, true, 2097152000, 22}, {22, 30, true, INT_MAX, 22}, {3, 5, false, 2500, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.raise ? " raise" : " halve"));
    PlaceAt(30, 30, c.z);
    ch.level = c.level;
    ch.experience = c.raise ? 40000 : 5000;
    if (c.level >= 21) ch.experience = 2000000;
    const int gongs = app.gongs;
    SeedWhere([&](CRandom& r) { return r.Mod(10) <= 6 && r.Mod(10) <= 4 && (r.Mod(10) < 5) == c.raise; });
    Ask(PS_THRONE, "iGNORE IT:");
    game.HandlePromptKey('S');
    EXPECT_TRUE(app.Showed("A LOUD GONG SOUNDS!"));
    EXPECT_GE(app.gongs, gongs + 1);
    EXPECT_EQ(ch.experience, c.experience);
    EXPECT_EQ(ch.level, c.levelAfter);
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }
}

// Intelligence 20 always understands the runes (unless the king returns).
TEST_F(FeatureTest, ThroneRunesAlwaysReadWithIntelligenceTwenty) {
  int read = 0;
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    PlaceAt(30, 30, 3);
    ch.intelligence = 20;
    ch.hitPoints = ch.hitPointsMax = 100000;
    app.flowPhase = PHASE_PLAY;
    Ask(PS_THRONE, "iGNORE IT:");
    app.random.Seed(seed);
    game.HandlePromptKey('r');
    if (app.Showed("KING RETURNS!")) continue;
    ++read;
    EXPECT_TRUE(app.Showed("A MYSTERIOUS MAGIC GRIPS YOU.."));
    EXPECT_FALSE(app.Showed("YOU DON'T UNDERSTAND THEM..."));
  }
  EXPECT_GT(read, 60);
}

// Sitting down may teleport: the jump is the teleporter's, (25, 14, 1) to
// (6, 134, 3), and the sparkle starts from the throne.
TEST_F(FeatureTest, ThroneTeleportLandsWhereATeleporterWould) {
  PlaceAt(25, 14, 1);
  SeedWhere([](CRandom& r) { return r.Mod(10) <= 6 && r.Mod(10) > 4; });
  Ask(PS_THRONE, "iGNORE IT:");
  game.HandlePromptKey('S');
  EXPECT_TRUE(app.Showed("ZZAP!! YOU'VE BEEN TELEPORTED..."));
  EXPECT_EQ(ch.posX, 6);
  EXPECT_EQ(ch.posY, 134);
  EXPECT_EQ(ch.posZ, 3);
  EXPECT_EQ(Inside(view).sparkle.origin[0], 25);
  EXPECT_EQ(Inside(view).sparkle.origin[1], 14);
  EXPECT_EQ(Inside(view).sparkle.origin[2], 1);
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(app.flowPhase, PHASE_TELEPORT);
}

// Prying: jewels worth up to 1000 x level, or the king of some kind comes
// back, strong for the depth, and the fight begins.
TEST_F(FeatureTest, ThronePryJewelsOrTheKing) {
  PlaceAt(30, 30, 2);
  ch.level = 4;
  ch.gold = 10;
  SeedWhere([](CRandom& r) { return r.Mod(10) <= 7 && r.Mod(10) <= 4 && r.Mod(4001) == 1234; });
  Ask(PS_THRONE, "iGNORE IT:");
  game.HandlePromptKey('p');
  EXPECT_TRUE(app.Showed("THEY ARE WORTH 1234 GOLD"));
  EXPECT_EQ(ch.gold, 1244);
  EXPECT_EQ(game.PromptState(), PS_NONE);

  ch.hitPoints = ch.hitPointsMax = 100000;
  SeedWhere([](CRandom& r) { return r.Mod(10) > 7 && r.Mod(20) == 5 && r.Mod(10) == 6; });
  Ask(PS_THRONE, "iGNORE IT:");
  game.HandlePromptKey('P');
  EXPECT_TRUE(app.Showed("THE ORC KING RETURNS!"));
  EXPECT_EQ(ch.dangerLevel, 10) << "the meeting is with a level 6..13 king on level 2";
}

// Random play, leaning on RET and the answer letters, meets every feature
// and object prompt, and none of them stays open for ever.
TEST_F(FeatureTest, RandomPlayReachesEveryFeatureAndObjectPrompt) {
  const std::set<int32_t> wanted = {PS_ALTAR,  PS_ALTAR_DONATE, PS_ALTAR_GOLD, PS_FOUNTAIN, PS_CUBE,    PS_CUBE_NUMBER,
                                    PS_THRONE, PS_BOX,          PS_BOX_BUTTON, PS_TREASURE, PS_CHEST,   PS_ITEM};
  const uint32_t keys[] = {KEY_RETURN, 'W', 'A', 'D', 'X', 'W', 'A', 'D', 'X', 'P', 'P', 'S', 'R', 'I',
                           'G', 'Y', 'B', 'N', 'F', 'E', '1', '2', '5', '0', KEY_BACKSPACE, KEY_SPACE};
  std::set<int32_t> seen;
  CRandom chooser;
  chooser.Seed(4247);
  app.random.Seed(104);
  int32_t lastPrompt = PS_NONE;
  int samePrompt = 0;
  for (int frame = 0; frame < 150000 && seen.size() < wanted.size(); ++frame) {
    if (app.flowPhase == PHASE_MENU) {
      StartAgain(100);
      continue;
    }
    if (app.flowPhase == PHASE_TELEPORT) {
      Frame(0.5f);
      continue;
    }
    // Inside a prompt RET (taking the offer) is the likeliest answer.
    uint32_t key = keys[chooser.Mod(static_cast<int>(std::size(keys)))];
    if (game.PromptState() != PS_NONE && chooser.Mod(2) == 0) {
      const int32_t prompt = game.PromptState();
      key = prompt == PS_BOX ? 'P' : prompt == PS_BOX_BUTTON ? "RGYB"[chooser.Mod(4)] : KEY_RETURN;
    }
    app.MapKey(key);
    Frame();
    if (wanted.count(game.PromptState()) != 0) seen.insert(game.PromptState());
    samePrompt = (game.PromptState() != PS_NONE && game.PromptState() == lastPrompt) ? samePrompt + 1 : 0;
    lastPrompt = game.PromptState();
    ASSERT_LT(samePrompt, 2000) << "prompt " << game.PromptState() << " never closes";
  }
  for (int32_t state : wanted) EXPECT_EQ(seen.count(state), 1u) << "never reached prompt " << state;
}
