/*
 * Reads a text source line by line for parsers that stop at the first error. Every reading method
 * goes through Next, which keeps the line count that Fail and FailAfter put in their messages.
 */
#include "source_lines.h"

namespace mkmedia {
namespace {

std::string WithoutNote(std::string line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      line.erase(i);
      break;
    }
  return line;
}

}  // namespace

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool SourceLines::Opened(std::string& error) const {
  if (in) return true;
  error = "cannot read " + path;
  return false;
}

bool SourceLines::Next(std::string& line) {
  if (!std::getline(in, line)) return false;
  // Counted before a caller can skip the line, so blank lines and notes count too and messages
  // match an editor's numbering.
  ++number;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool SourceLines::NextTrimmed(std::string& text) {
  std::string line;
  while (Next(line)) {
    text = Trim(line);
    if (!text.empty() && text[0] != '#') return true;
  }
  return false;
}

bool SourceLines::NextWords(std::istringstream& words, std::string& first) {
  std::string line;
  while (Next(line)) {
    // A new stream for each line also drops the end-of-input state left by the last one.
    words = std::istringstream(WithoutNote(line));
    if (words >> first) return true;
  }
  return false;
}

bool SourceLines::Fail(std::string& error, const std::string& why) const {
  error = path + ":" + std::to_string(number) + ": " + why;
  return false;
}

bool SourceLines::FailAfter(std::string& error, const std::string& why) const {
  error = path + ":" + std::to_string(number + 1) + ": " + why;
  return false;
}

}  // namespace mkmedia
