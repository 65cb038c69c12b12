/*
 * Formats the current local time through a 32-byte buffer; a text over 31 characters gives
 * `unwritten` instead.
 */
#include "flow/local_time.h"

#include <ctime>

std::string LocalTimeText(const char* format, const char* unwritten) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[32];
  if (std::strftime(text, sizeof text, format, &local) == 0) return unwritten;
  return text;
}
