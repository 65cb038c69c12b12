// The message window with its text shadow, the status panel and the effects
// line, on the screen's pixels.

#include <cstdio>
#include <string>

#include "rules/tables.h"
#include "view/test_view.h"
#include "view/view_fixture.h"

namespace {

TEST_F(ViewTest, SixthLineClearsTheWindowAndLandsOnLineOne) {
  CGameView& view = h.game();
  view.ClearMessages();
  for (int i = 1; i <= 6; ++i) view.PrintLineF("LINE %d", i);
  EXPECT_EQ(Inside(view).messages.line, 1);
  EXPECT_EQ(h.Message(1), "LINE 6");
  for (int line = 2; line <= 5; ++line) EXPECT_EQ(h.Message(line), "");
  // Only line 1 has ink on the screen.
  for (int line = 2; line <= 5; ++line) EXPECT_EQ(h.Pixel(1, 304 + 16 * line + 1), 0u);
  EXPECT_EQ(h.Pixel(1, 320 + 1), 0xFFFFFFu);
}

TEST_F(ViewTest, PrintMoreAfterAClearWritesLineOne) {
  CGameView& view = h.game();
  view.ClearMessages();
  view.PrintMore("->");
  EXPECT_EQ(Inside(view).messages.line, 1);
  EXPECT_EQ(Inside(view).messages.column, 2);
  EXPECT_EQ(h.Pixel(1, 321), 0xFFFFFFu);  // at (0, 320)
  view.PrintMoreF(" %s", "NORTH");
  EXPECT_EQ(h.Message(1), "-> NORTH");
  // PrintLine returns the number of characters, 4 here, and moves to a new line although the text
  // before it was never ended.
  EXPECT_EQ(view.PrintLine("NEXT"), 4);
  EXPECT_EQ(Inside(view).messages.line, 2);
  EXPECT_EQ(h.Message(2), "NEXT");
  EXPECT_EQ(h.Pixel(1, 337), 0xFFFFFFu);
}

TEST_F(ViewTest, EndPromptHoldsThenLeavesTheArrow) {
  CGameView& view = h.game();
  view.ClearMessages();
  view.PrintLine("YOU FOUND NOTHING");
  // A key pressed while the text is still held must not count as the next command, so one is set
  // here and has to be gone afterwards.
  h.ch().commandFlags[CMD_NORTH] = 1;
  // Sleep and flip counts include the harness's start-up, so only the differences are compared.
  const uint64_t slept = h.clock.SleptMs();
  const uint64_t flips = h.app.Flips();
  view.EndPrompt();
  EXPECT_EQ(h.clock.SleptMs() - slept, 1500u);
  // One flip belongs to the prompt's end, no more.
  EXPECT_EQ(h.app.Flips(), flips + 1);
  EXPECT_EQ(h.Message(1), "->");
  EXPECT_EQ(h.Message(2), "");
  EXPECT_EQ(h.ch().commandFlags[CMD_NORTH].load(), 0);
}

TEST_F(ViewTest, NumberPromptCellsAreErased) {
  CGameView& view = h.game();
  view.ClearMessages();
  view.PrintLine("HOW MUCH? 1234");
  // "HOW MUCH? " fills columns 0 to 9, so the digits stand in 10 to 13. They turn into spaces and
  // the line keeps its length of 14.
  view.EraseMessageCells(10);
  EXPECT_EQ(h.Message(1), "HOW MUCH?     ");
  // Cells are 16 pixels wide, so column 10 starts at x = 160.
  EXPECT_EQ(h.Pixel(16 * 10 + 1, 321), 0u);
  EXPECT_EQ(h.Pixel(1, 321), 0xFFFFFFu);
}

// The panel as the player should see it, drawn by hand from its layout.
struct PanelExpectation {
  const char* label;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*setUp)(CCharacter&, CGameView&);
  // A '|' parts the name from its value; a row without one has only a name.
  std::vector<std::pair<int, std::string>> items;  // y, name + value at 532
  const char* levelLine;
  const char* monsterLine;  // nullptr: none
  // Kept apart from the character's own value, because the panel shows 0 for hit points below it.
  int32_t shownHitPoints;
};

// Only text is drawn here, so the caller has to fill the panel's background first.
void DrawExpectedPanel(CSurface& ref, const CCharacter& ch, const CGameView& view, const PanelExpectation& e) {
  char line[256];
  auto text = [&](int x, int y, const std::string& s, const CBitmapFont& font) { ref.DrawText(x, y, s.c_str(), font); };
  text(368, 0, ch.name, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "STR %d", ch.strength);
  text(368, 16, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "INT %d", ch.intelligence);
  text(368, 32, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "WIS %d", ch.wisdom);
  text(368, 48, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "HP %d/%d", e.shownHitPoints, ch.hitPointsMax);
  text(368, 64, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "SU %d/%d", ch.spellUnits, ch.spellUnitsMax);
  text(368, 80, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "EX %d", ch.experience);
  text(368, 96, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "GD %d", ch.gold);
  text(368, 112, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "LVL %d", ch.level);
  text(496, 0, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "CON %d", ch.constitution);
  text(496, 16, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "DEX %d", ch.dexterity);
  text(496, 32, line, view.ScreenFonts().plain);
  std::snprintf(line, sizeof line, "CHR %d", ch.charisma);
  text(496, 48, line, view.ScreenFonts().plain);
  for (const auto& [y, row] : e.items) {
    // "POT HEAL| 3" puts the name at x = 384 and " 3" at 532. Without a bar, find returns npos and
    // substr(0, npos) is the whole row.
    const size_t bar = row.find('|');
    text(384, y, row.substr(0, bar), view.ScreenFonts().plain);
    if (bar != std::string::npos) text(532, y, row.substr(bar + 1), view.ScreenFonts().plain);
  }
  if (e.monsterLine) text(368, 304, e.monsterLine, view.ScreenFonts().invert);
  text(368, 454, e.levelLine, view.ScreenFonts().invert);
}

TEST_F(ViewTest, StatusPanelShowsTheRecord) {
  const PanelExpectation cases[] = {
      {"items of the example",
       [](CCharacter& ch, CGameView&) {
         // -1 means the item is not carried, and it gets no row.
         ch.items[ITEM_SHIELD] = -1;
         ch.items[ITEM_POTION_HEALING] = 3;
       },
       {{128, "SWORD"}, {144, "ARMOR"}, {160, "POT HEAL| 3"}}, "DUNGEON'LEVEL'1", nullptr, 16},
      {"bonuses, counts and a monster on level 12",
       [](CCharacter& ch, CGameView& view) {
         ch.items[ITEM_SWORD] = 2;
         // With no armor the ring moves up to y = 144: rows are packed and a missing item leaves
         // no gap.
         ch.items[ITEM_ARMOR] = -1;
         ch.items[ITEM_SHIELD] = -1;
         ch.items[ITEM_RING_PROTECTION] = 1;
         ch.items[ITEM_SCROLL_RESCUE] = 1;
         ch.posZ = 12;
         Inside(view).monster.type = 19;
         Inside(view).monster.level = 7;
       },
       {{128, "SWORD|+2"}, {144, "RING PROT|+1"}, {160, "SCRL RESC| 1"}}, "DUNGEON'LEVEL'12", "LVL'7'DRAGON", 16},
      {"at the inn, hit points below 0",
       [](CCharacter& ch, CGameView&) {
         // Level 0 is the inn, which changes the text of the bottom line.
         ch.posZ = 0;
         ch.hitPoints = -7;
         ch.items[ITEM_SWORD] = -1;
         ch.items[ITEM_ARMOR] = -1;
         ch.items[ITEM_SHIELD] = -1;
       },
       {}, "AT'AN'INN", nullptr, 0},
  };
  for (const PanelExpectation& e : cases) {
    SCOPED_TRACE(e.label);
    // ResetCharacter works on the character only. The monster belongs to the view, so the one from
    // the second case would still be there in the third.
    Inside(h.game()).monster.type = -1;
    CCharacter& ch = h.ch();
    ch.ResetCharacter();
    std::snprintf(ch.name, sizeof ch.name, "TESTER");
    ch.hitPoints = 16;
    ch.hitPointsMax = 16;
    ch.experience = 1234;
    ch.gold = 56;
    ch.strength = 11;
    ch.intelligence = 12;
    ch.wisdom = 13;
    ch.constitution = 14;
    ch.dexterity = 15;
    ch.charisma = 17;
    // The case's own changes come last, so that the common values above do not overwrite them.
    e.setUp(ch, h.game());
    // Whatever was there before is wiped by the panel's own fill.
    h.app.Screen().FillRect(nullptr, 0x445566);
    h.game().DrawStatusPanel();

    CSurface ref;
    ref.CreateSurface(640, 480);
    ref.FillRect(nullptr, 0x445566);
    ref.FillRect(&StatusRect, 0);
    ref.FillRect(&LevelRect, 0);
    DrawExpectedPanel(ref, ch, h.game(), e);
    // Everything to the right of the dungeon view is compared, over the full height of the screen.
    EXPECT_TRUE(SameRegion(h.app.Screen(), ref, CRect{352, 0, 640, 480}));
    // Drawing the panel also corrects the record itself: -7 hit points become 0 in the character,
    // not just on the screen.
    EXPECT_EQ(ch.hitPoints, e.shownHitPoints);
  }
}

TEST_F(ViewTest, EffectTagsRunPastTheLineAndAreClippedAtTheScreenEdge) {
  CGameView& view = h.game();
  CCharacter& ch = h.ch();
  for (int k = 1; k <= 11; ++k) ch.effects[k] = 3;
  ch.effects[EFFECT_FEAR] = -1;  // counted down past 0: not shown
  // Clearing the messages also draws the effects line, so no further call is needed before the
  // comparison.
  view.ClearMessages();
  CSurface ref;
  ref.CreateSurface(640, 480);
  int s = 0;
  for (int k = 1; k <= 11; ++k) {
    // The position counts only running effects, so the tag after the missing one closes the gap.
    // Tags are 80 pixels apart: the eighth starts at 560 and the ninth at 640, already off the
    // screen.
    if (ch.effects[k] > 0) ref.DrawText(80 * s++, 304, EffectTags[k], Inside(view).fonts.blue);
  }
  EXPECT_TRUE(SameRegion(h.app.Screen(), ref, CRect{0, 304, 640, 320}));
  // Ten tags: the last ones start at 640 and beyond and leave nothing.
  EXPECT_EQ(s, 10);

  // Only the effects line is cleared next time; the tags beyond it stay
  // until the panel is drawn.
  for (int k = 1; k <= 11; ++k) ch.effects[k] = 0;
  view.DrawEffectsLine();
  // The two probes lie on either side of x = 352, where the status panel begins: 81 is cleared
  // with the effects line, while 401 still shows the old tag's colour.
  EXPECT_EQ(h.Pixel(80 * 1 + 1, 305), 0u);
  EXPECT_EQ(h.Pixel(80 * 5 + 1, 305), 0x80C0FFu);
  view.DrawStatusPanel();
  // The panel's own fill covers this strip and removes what was left.
  EXPECT_EQ(h.Pixel(80 * 5 + 1, 305), 0u);
}

}  // namespace
