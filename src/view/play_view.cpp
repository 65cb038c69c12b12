// The printf-style forms of the message window's two beats.

#include "view/play_view.h"

#include <cstdarg>
#include <cstdio>

namespace {

// A line formatted as every screen line is: into 256 characters.
struct ScreenLine {
  ScreenLine(const char* format, va_list args) { std::vsnprintf(text, sizeof text, format, args); }
  char text[256];
};

}  // namespace

int32_t IPlayView::PrintLineF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const ScreenLine line(format, args);
  va_end(args);
  return PrintLine(line.text);
}

void IPlayView::PrintMoreF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const ScreenLine line(format, args);
  va_end(args);
  PrintMore(line.text);
}
