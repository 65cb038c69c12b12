/*
 * Keeps a bounded list of message lines. Trailing blanks are cut before storing, so a line erased
 * to spaces becomes empty, and the next BeginLine replaces it as it does the rest mark.
 */
#include "view/message_log.h"

namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

void CMessageLog::BeginLine(std::string_view text, int32_t level) {
  if (!lines.empty() && (lines.back().text.empty() || lines.back().text == kRestMark)) lines.pop_back();
  lines.push_back(LoggedLine{std::string(WithoutTrailingBlanks(text)), level});
  while (lines.size() > kCapacity) lines.pop_front();
}

void CMessageLog::UpdateLine(std::string_view text) {
  if (lines.empty()) return;
  lines.back().text = std::string(WithoutTrailingBlanks(text));
}
