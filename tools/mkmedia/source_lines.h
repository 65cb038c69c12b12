// A media source read line by line: lines counted for the messages, a
// Windows line end dropped, notes left out.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace mkmedia {

// `s` without the blanks at either end.
std::string Trim(const std::string& s);

class SourceLines {
 public:
  explicit SourceLines(const std::string& path) : path(path), in(path) {}

  // False, with "cannot read PATH" in `error`, when the file did not open.
  bool Opened(std::string& error) const;
  // The next line as written.
  bool Next(std::string& line);
  // The next line that is neither blank nor a note (its first mark a '#'),
  // trimmed: the palette's and the sprite headers' way.
  bool NextTrimmed(std::string& text);
  // The next line that holds a word once its note is cut off, as words,
  // its first word in `first`. A note starts at a '#' that begins a word
  // ("C#4" is a pitch, not a note): the sounds' and the music's way.
  bool NextWords(std::istringstream& words, std::string& first);

  // "PATH:N: why" in `error`, N the line read last; false, to return.
  bool Fail(std::string& error, const std::string& why) const;
  // The same for a line missing after the last one.
  bool FailAfter(std::string& error, const std::string& why) const;

 private:
  std::string path;
  std::ifstream in;
  int number = 0;
};

}  // namespace mkmedia
