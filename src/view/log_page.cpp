// The message log's page: the whole picture, 30 rows of 40 cells. A title
// row, 27 rows of the log, the keys at the foot.

#include <vector>

#include "view/game_view.h"

namespace {

constexpr int32_t kFirstRow = 1;
constexpr int32_t kFootRow = 29;
constexpr size_t kColumns = 40;

// A row of the page: a logged line, or the level of the lines below it.
struct LogRow {
  const LoggedLine* line;
  bool heading;
};

std::vector<LogRow> RowsOf(const CMessageLog& log) {
  std::vector<LogRow> rows;
  bool first = true;
  int32_t level = 0;
  for (size_t i = 0; i < log.Size(); ++i) {
    if (log.IsRestMark(i)) continue;
    const LoggedLine& line = log.Line(i);
    if (first || line.level != level) rows.push_back({&line, true});
    first = false;
    level = line.level;
    rows.push_back({&line, false});
  }
  return rows;
}

}  // namespace

int32_t CGameView::LogRows() const { return int32_t(RowsOf(log).size()); }

void CGameView::DrawLogPage(int32_t top) {
  const std::vector<LogRow> rows = RowsOf(log);
  const int32_t count = int32_t(rows.size());
  screen.FillRect(nullptr, 0);
  screen.DrawText(0, 0, "MESSAGES", fonts.plain);
  if (count == 0) screen.DrawText(0, 16 * kFirstRow, "NONE YET", fonts.plain);
  // Fewer rows than a page stand at its foot, the newest at the bottom.
  const int32_t start = count < kLogPageRows ? kFirstRow + kLogPageRows - count : kFirstRow;
  for (int32_t i = 0; i < kLogPageRows && top + i < count; ++i) {
    if (top + i < 0) continue;
    const LogRow& row = rows[size_t(top + i)];
    const int32_t y = 16 * (start + i);
    if (row.heading) {
      screen.DrawText(0, y, LevelLine(row.line->level).c_str(), fonts.invert);
    } else {
      // The window shows 40 cells of a line; so does the page.
      screen.DrawText(0, y, row.line->text.substr(0, kColumns).c_str(), fonts.plain);
    }
  }
  screen.DrawText(0, 16 * kFootRow, "UP DOWN PGUP PGDN: MORE, ELSE LEAVE", fonts.plain);
}
