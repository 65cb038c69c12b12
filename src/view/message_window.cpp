// The message window: five lines under the view, written one after another
// and cleared as a whole. A text shadow of the lines lets tests and tools read
// what the player sees.

#include <cstring>

#include "rules/character.h"
#include "view/game_view.h"

namespace {

int32_t LineTop(int32_t line) { return 304 + 16 * line; }

}  // namespace

void CGameView::ShadowWrite(int32_t line, int32_t column, const char* text) {
  // Past column 255 nothing can be on the screen; the shadow keeps no more.
  if (line < 1 || line > 5 || column < 0 || column > 255) return;
  std::string& shadow = messages.shadow[line];
  const size_t at = size_t(column);
  const size_t length = std::strlen(text);
  if (shadow.size() < at + length) shadow.resize(at + length, ' ');
  shadow.replace(at, length, text);
}

void CGameView::ClearMessages() {
  screen.FillRect(&MessageRect, 0);
  messages.line = 0;
  messages.column = 0;
  for (std::string& line : messages.shadow) line.clear();
  DrawEffectsLine();
}

int32_t CGameView::PrintLine(const char* text) {
  messages.line += 1;
  if (messages.line > 5) {
    ClearMessages();
    messages.line = 1;
  }
  screen.DrawText(0, LineTop(messages.line), text, fonts.plain);
  messages.shadow[messages.line].clear();
  ShadowWrite(messages.line, 0, text);
  log.BeginLine(messages.shadow[messages.line], character.posZ);
  messages.column = int32_t(std::strlen(text));
  return messages.column;
}

void CGameView::PrintMore(const char* text) {
  const bool newLine = messages.line <= 0;
  if (newLine) messages.line = 1;
  // A line past the window (set by hand) is still drawn where the formula
  // puts it; the shadow (and so the log) only keeps lines 1 to 5.
  screen.DrawText(16 * messages.column, LineTop(messages.line), text, fonts.plain);
  ShadowWrite(messages.line, messages.column, text);
  if (newLine) {
    log.BeginLine(messages.shadow[messages.line], character.posZ);
  } else if (messages.line <= 5) {
    log.UpdateLine(messages.shadow[messages.line]);
  }
  messages.column += int32_t(std::strlen(text));
}

void CGameView::EraseMessageCells(int32_t column) {
  for (int32_t i = 0; i < 10; ++i) {
    screen.BltFast((column + i) * 16, messages.line * 16 + 304, pictures.walls, &pictures.wallTiles[3], BLT_OPAQUE);
  }
  if (messages.line >= 1 && messages.line <= 5 && column >= 0) {
    std::string& shadow = messages.shadow[messages.line];
    for (size_t i = size_t(column); i < size_t(column) + 10 && i < shadow.size(); ++i) shadow[i] = ' ';
    log.UpdateLine(shadow);
  }
}

void CGameView::DrawListText(int32_t x, int32_t y, const char* text) { screen.DrawText(x, y, text, fonts.plain); }

void CGameView::ResetMessages() {
  messages.line = 0;
  messages.column = 0;
}

const std::string& CGameView::MessageText(int line) const {
  static const std::string none;
  if (line < 1 || line > 5) return none;
  return messages.shadow[line];
}
