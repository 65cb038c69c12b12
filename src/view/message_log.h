#pragma once
// The message log: the last lines that passed through the message window,
// each with the dungeon level it was written on, oldest first. The window
// feeds it as it writes (message_window.cpp); the log page reads it. It
// changes nothing the game reads, so a run plays the same with or without
// anyone looking at it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

struct LoggedLine {
  std::string text;  // as the window last showed it, trailing blanks dropped
  int32_t level = 0;
};

class CMessageLog {
 public:
  static constexpr size_t kCapacity = 500;

  // A new line of the window, written on `level`. A line that is still the
  // bare arrow "->" when the next one begins is the window at rest, not a
  // message: it makes way for the new one.
  void BeginLine(std::string_view text, int32_t level);
  // The window's current line now reads `text` (more written after it, or
  // cells of a number entry blanked and written again).
  void UpdateLine(std::string_view text);

  size_t Size() const { return lines.size(); }
  // Line `i`, 0 the oldest.
  const LoggedLine& Line(size_t i) const { return lines[i]; }
  // Whether line `i` is only the window's rest mark (the newest may be).
  bool IsRestMark(size_t i) const { return lines[i].text == kRestMark; }
  void Clear() { lines.clear(); }

 private:
  static constexpr std::string_view kRestMark = "->";
  std::deque<LoggedLine> lines;
};
