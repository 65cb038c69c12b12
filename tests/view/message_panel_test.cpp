// The message window with its text shadow, the status panel and the effects
// line, on the screen's pixels.

#include <cstdio>
#include <string>

#include "rules/tables.h"
#include "play/test_view.h"
#include "view/view_fixture.h"

namespace {

TEST_F(ViewTest, SixthLineClearsTheWindowAndLandsOnLineOne) {
  CGameView& view = h.view();
  view.ClearMessages();
  // Five lines fill the window; the sixth finds no room, so it clears the window and starts again
  // at the top.
  for (int i = 1; i <= 6; ++i) view.PrintLineF("LINE %d", i);
  EXPECT_EQ(Inside(view).messages.line, 1);
  EXPECT_EQ(h.Message(1), "LINE 6");
  for (int line = 2; line <= 5; ++line) EXPECT_EQ(h.Message(line), "");
  // Only line 1 has ink on the screen.
  for (int line = 2; line <= 5; ++line) EXPECT_EQ(h.Pixel(1, 304 + 16 * line + 1), 0u);
  EXPECT_EQ(h.Pixel(1, 320 + 1), 0xFFFFFFu);
}

TEST_F(ViewTest, PrintMoreAfterAClearWritesLineOne) {
  CGameView& view = h.view();
  view.ClearMessages();
  view.PrintMore("->");
  EXPECT_EQ(Inside(view).messages.line, 1);
  EXPECT_EQ(Inside(view).messages.column, 2);
  EXPECT_EQ(h.Pixel(1, 321), 0xFFFFFFu);  // at (0, 320)
  view.PrintMoreF(" %s", "NORTH");
  EXPECT_EQ(h.Message(1), "-> NORTH");
  // The result is the length of the text, four letters here.
  EXPECT_EQ(view.PrintLine("NEXT"), 4);
  EXPECT_EQ(Inside(view).messages.line, 2);
  EXPECT_EQ(h.Message(2), "NEXT");
  EXPECT_EQ(h.Pixel(1, 337), 0xFFFFFFu);
}

TEST_F(ViewTest, EndPromptHoldsThenLeavesTheArrow) {
  CGameView& view = h.view();
  view.ClearMessages();
  view.PrintLine("YOU FOUND NOTHING");
  // Stands for a command that came in while the prompt was up.
  h.ch().commandFlags[CMD_NORTH] = 1;
  // Both counters have been running since the harness was built, so the test compares differences,
  // not totals.
  const uint64_t slept = h.clock.SleptMs();
  const uint64_t flips = h.app.Flips();
  h.game().EndPrompt();
  // The hold runs on the harness clock, and one flip puts the message on the screen. Only then
  // does the window go back to the arrow.
  EXPECT_EQ(h.clock.SleptMs() - slept, 1500u);
  EXPECT_EQ(h.app.Flips(), flips + 1);
  EXPECT_EQ(h.Message(1), "->");
  EXPECT_EQ(h.Message(2), "");
  // The waiting command is dropped, so it cannot act once the prompt has ended.
  EXPECT_EQ(h.ch().commandFlags[CMD_NORTH].load(), 0);
}

TEST_F(ViewTest, NumberPromptCellsAreErased) {
  CGameView& view = h.view();
  view.ClearMessages();
  view.PrintLine("HOW MUCH? 1234");
  // "HOW MUCH? " is ten characters, so column 10 is the first digit. The erased cells become
  // spaces and the line keeps its length of 14.
  view.EraseMessageCells(10);
  EXPECT_EQ(h.Message(1), "HOW MUCH?     ");
  // Cells are 16 wide, so x = 161 is the lit pixel of the erased "1"; the first letter of the line
  // must still be there.
  EXPECT_EQ(h.Pixel(16 * 10 + 1, 321), 0u);
  EXPECT_EQ(h.Pixel(1, 321), 0xFFFFFFu);
}

// The panel as the player should see it, drawn by hand from its layout.
struct PanelExpectation {
  const char* label;
  // Runs after the common record has been filled in, so it states just what differs. A plain
  // function pointer is enough because the lambdas capture nothing.
  void (*setUp)(CCharacter&, CDungeonGame&);
  std::vector<std::pair<int, std::string>> items;  // y, name + value at 532
  const char* levelLine;
  const char* monsterLine;  // nullptr: none
  // Checked twice: as the number drawn, and as the value left in the record after drawing.
  int32_t shownHitPoints;
};

// Draws with the view's own fonts but with positions written out here, so a moved or misspelt row
// in the game shows up as a pixel difference.
void DrawExpectedPanel(CSurface& ref, const CCharacter& ch, const CGameView& view, const PanelExpectation& e) {
  const CBitmapFont& plain = view.ScreenFonts().plain;
  // One table serves both shapes of row. Formats with a single %d ignore the second number, so
  // those rows pass 0.
  const struct {
    int x, y;
    const char* format;
    int32_t first, second;
  } numbers[] = {
      {368, 16, "STR %d", ch.strength, 0},
      {368, 32, "INT %d", ch.intelligence, 0},
      {368, 48, "WIS %d", ch.wisdom, 0},
      {368, 64, "HP %d/%d", e.shownHitPoints, ch.hitPointsMax},
      {368, 80, "SU %d/%d", ch.spellUnits, ch.spellUnitsMax},
      {368, 96, "EX %d", ch.experience, 0},
      {368, 112, "GD %d", ch.gold, 0},
      {496, 0, "LVL %d", ch.level, 0},
      {496, 16, "CON %d", ch.constitution, 0},
      {496, 32, "DEX %d", ch.dexterity, 0},
      {496, 48, "CHR %d", ch.charisma, 0},
  };
  ref.DrawText(368, 0, ch.name, plain);
  for (const auto& number : numbers) {
    char line[256];
    std::snprintf(line, sizeof line, number.format, number.first, number.second);
    ref.DrawText(number.x, number.y, line, plain);
  }
  for (const auto& [y, row] : e.items) {
    // "SWORD|+2" puts "SWORD" at x = 384 and "+2" at 532. Without a bar, find gives npos, substr
    // takes the whole row and no value is drawn.
    const size_t bar = row.find('|');
    ref.DrawText(384, y, row.substr(0, bar).c_str(), plain);
    if (bar != std::string::npos) ref.DrawText(532, y, row.substr(bar + 1).c_str(), plain);
  }
  if (e.monsterLine) ref.DrawText(368, 304, e.monsterLine, view.ScreenFonts().invert);
  ref.DrawText(368, 454, e.levelLine, view.ScreenFonts().invert);
}

TEST_F(ViewTest, StatusPanelShowsTheRecord) {
  const PanelExpectation cases[] = {
      {"items of the example",
       [](CCharacter& ch, CDungeonGame&) {
         // For equipment -1 takes the row away, 0 shows the bare name and a positive number is
         // shown as a bonus. Potions and scrolls show a count instead.
         ch.items[ITEM_SHIELD] = -1;
         ch.items[ITEM_POTION_HEALING] = 3;
       },
       {{128, "SWORD"}, {144, "ARMOR"}, {160, "POT HEAL| 3"}}, "DUNGEON'LEVEL'1", nullptr, 16},
      {"bonuses, counts and a monster on level 12",
       [](CCharacter& ch, CDungeonGame& game) {
         ch.items[ITEM_SWORD] = 2;
         ch.items[ITEM_ARMOR] = -1;
         ch.items[ITEM_SHIELD] = -1;
         ch.items[ITEM_RING_PROTECTION] = 1;
         ch.items[ITEM_SCROLL_RESCUE] = 1;
         ch.posZ = 12;
         Inside(game).monster.type = 19;
         Inside(game).monster.level = 7;
       },
       {{128, "SWORD|+2"}, {144, "RING PROT|+1"}, {160, "SCRL RESC| 1"}}, "DUNGEON'LEVEL'12", "LVL'7'DRAGON", 16},
      {"at the inn, hit points below 0",
       [](CCharacter& ch, CDungeonGame&) {
         ch.posZ = 0;
         // Must be drawn as 0, and drawing also raises the record itself to 0.
         ch.hitPoints = -7;
         ch.items[ITEM_SWORD] = -1;
         ch.items[ITEM_ARMOR] = -1;
         ch.items[ITEM_SHIELD] = -1;
       },
       {}, "AT'AN'INN", nullptr, 0},
  };
  for (const PanelExpectation& e : cases) {
    SCOPED_TRACE(e.label);
    // The cases share one game, so the dragon of the second would otherwise still be on the panel
    // in the third.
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
    // Comes last so that it can override the common values, as the inn case does with the hit
    // points.
    e.setUp(ch, h.game());
    // Whatever was there before is wiped by the panel's own fill.
    h.app.Screen().FillRect(nullptr, 0x445566);
    h.game().DrawStatusPanel();

    // The reference starts from the same odd colour and blacks out just the two panel areas. A
    // fill that is too small or too large therefore shows as a difference.
    CSurface ref;
    ref.CreateSurface(640, 480);
    ref.FillRect(nullptr, 0x445566);
    ref.FillRect(&StatusRect, 0);
    ref.FillRect(&LevelRect, 0);
    DrawExpectedPanel(ref, ch, h.view(), e);
    EXPECT_TRUE(SameRegion(h.app.Screen(), ref, CRect{352, 0, 640, 480}));
    EXPECT_EQ(ch.hitPoints, e.shownHitPoints);
  }
}

TEST_F(ViewTest, EffectTagsRunPastTheLineAndAreClippedAtTheScreenEdge) {
  CGameView& view = h.view();
  CCharacter& ch = h.ch();
  for (int k = 1; k <= 11; ++k) ch.effects[k] = 3;
  ch.effects[EFFECT_FEAR] = -1;  // counted down past 0: not shown
  // Clearing the messages also redraws the effects line, which is what the comparison below looks
  // at.
  view.ClearMessages();
  CSurface ref;
  ref.CreateSurface(640, 480);
  // Counts the tags shown, not the effects, so the tags close up over the one left out. At 80
  // pixels each, eight fit into 640; the ninth would start at 640 and the tenth at 720.
  int s = 0;
  for (int k = 1; k <= 11; ++k) {
    if (ch.effects[k] > 0) ref.DrawText(80 * s++, 304, EffectTags[k], Inside(view).fonts.blue);
  }
  EXPECT_TRUE(SameRegion(h.app.Screen(), ref, CRect{0, 304, 640, 320}));
  // Ten tags: the last ones start at 640 and beyond and leave nothing.
  EXPECT_EQ(s, 10);

  // Only the effects line is cleared next time; the tags beyond it stay
  // until the panel is drawn.
  for (int k = 1; k <= 11; ++k) ch.effects[k] = 0;
  view.DrawEffectsLine();
  // The second tag, at x = 80, is wiped, while the sixth, at x = 400, lies past the cleared part
  // and keeps its ink until the panel's fill covers it.
  EXPECT_EQ(h.Pixel(80 * 1 + 1, 305), 0u);
  EXPECT_EQ(h.Pixel(80 * 5 + 1, 305), 0x80C0FFu);
  view.DrawStatusPanel();
  EXPECT_EQ(h.Pixel(80 * 5 + 1, 305), 0u);
}

}  // namespace
