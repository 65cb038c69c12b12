// The message log: what it keeps of the lines the message window writes,
// in their order and with their level, and the cap.

#include <string>
#include <vector>

#include "rules/character.h"
#include "view/view_fixture.h"

namespace {

// One thing the game does to the message window.
struct Op {
  // Line and More use `text`; Column, Erase and Level use `number`; Clear uses neither. That is
  // why the tables write an empty text before a number.
  enum Kind { Clear, Line, More, Column, Erase, Level } kind;
  const char* text = "";
  int32_t number = 0;
};

// One expected log line. The defaulted comparison lets whole vectors be compared, so a surplus or
// missing line fails as well.
struct Kept {
  std::string text;
  int32_t level;
  bool operator==(const Kept&) const = default;
};

// googletest finds this by argument lookup, so it must stay in the same namespace as Kept; without
// it a failure would print raw bytes.
void PrintTo(const Kept& k, std::ostream* os) { *os << '"' << k.text << "\" on " << k.level; }

TEST_F(ViewTest, TheLogKeepsEachLineAsTheWindowLastShowedItWithItsLevel) {
  // In the number entry, "HOW MUCH? " fills columns 0 to 9 and "12" follows. Erasing from column
  // 10 and going back there lets "7" take its place, and the log must show the corrected line, not
  // the first try.
  const struct Case {
    const char* what;
    std::vector<Op> ops;
    std::vector<Kept> kept;
  } cases[] = {
      {"a step's answer is one line",
       {{Op::Clear}, {Op::Line, "->"}, {Op::More, "NORTH"}},
       {{"->NORTH", 1}}},
      {"the window at rest is no line, however often it is cleared to the arrow",
       {{Op::Line, "YOU FEEL BETTER!"}, {Op::Clear}, {Op::Line, "->"}, {Op::Clear}, {Op::Line, "->"},
        {Op::Line, "A GOBLIN"}},
       {{"YOU FEEL BETTER!", 1}, {"A GOBLIN", 1}}},
      {"text after a clear begins a line",
       {{Op::Line, "ONE"}, {Op::Clear}, {Op::More, "TWO"}, {Op::More, " AND MORE"}, {Op::Line, "THREE"}},
       {{"ONE", 1}, {"TWO AND MORE", 1}, {"THREE", 1}}},
      {"a number entry keeps what stands when it is done",
       {{Op::Line, "HOW MUCH? "}, {Op::More, "12"}, {Op::Erase, "", 10}, {Op::Column, "", 10}, {Op::More, "7"}},
       {{"HOW MUCH? 7", 1}}},
      {"the sixth line clears the window but not the log",
       {{Op::Line, "A"}, {Op::Line, "B"}, {Op::Line, "C"}, {Op::Line, "D"}, {Op::Line, "E"}, {Op::Line, "F"}},
       {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}, {"F", 1}}},
      {"each line is kept with the level it came on",
       {{Op::Line, "DO YOU WANT TO DESCEND?"}, {Op::More, "YES"}, {Op::Level, "", 2}, {Op::Line, "BELOW"},
        {Op::Level, "", 0}, {Op::Line, "AT THE INN"}},
       {{"DO YOU WANT TO DESCEND?YES", 1}, {"BELOW", 2}, {"AT THE INN", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A harness of its own for each case, not the fixture's `h`, so no lines from the case before
    // are in the log.
    GameHarness fresh;
    CGameView& view = fresh.view();
    fresh.ch().posZ = 1;
    for (const Op& op : c.ops) {
      switch (op.kind) {
        case Op::Clear: view.ClearMessages(); break;
        case Op::Line: view.PrintLine(op.text); break;
        case Op::More: view.PrintMore(op.text); break;
        case Op::Column: view.SetMessageColumn(op.number); break;
        case Op::Erase: view.EraseMessageCells(op.number); break;
        // Changes just the character's level and writes nothing. Lines already in the log must
        // keep the level they were written on.
        case Op::Level: fresh.ch().posZ = op.number; break;
      }
    }
    std::vector<Kept> kept;
    for (size_t i = 0; i < view.Log().Size(); ++i) {
      // Entries for the window at rest, the bare arrow, are passed over here; the expected lists
      // leave them out.
      if (!view.Log().IsRestMark(i)) kept.push_back({view.Log().Line(i).text, view.Log().Line(i).level});
    }
    EXPECT_EQ(kept, c.kept);
  }
}

TEST_F(ViewTest, TheLogKeepsTheLastFiveHundredLinesOldestFirst) {
  CGameView& view = h.view();
  // With 1234 lines and room for 500, the oldest one left is 1234 - 500 + 1 = 735. The five-line
  // window itself rolls over many times on the way.
  for (int i = 1; i <= 1234; ++i) view.PrintLineF("LINE %d", i);
  // Fatal on purpose: the reads at fixed places below need a full log.
  ASSERT_EQ(view.Log().Size(), CMessageLog::kCapacity);
  EXPECT_EQ(view.Log().Line(0).text, "LINE 735");
  EXPECT_EQ(view.Log().Line(499).text, "LINE 1234");
  // Walks through the lines between the two ends, where a gap or a wrong turn in the order would
  // not show in the checks above.
  for (size_t i = 1; i < view.Log().Size(); ++i) {
    EXPECT_EQ(view.Log().Line(i).text, "LINE " + std::to_string(735 + i));
  }
}

}  // namespace
