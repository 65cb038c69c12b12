#pragma once
// mirkholme-map: the cell words of any part of a level, and a picture of a
// level's playable area with its walls, doors and features.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "legend_font.h"
#include "rules/dungeon.h"
#include "view/level_picture.h"


// The most cells `words` prints at a time (4096 by 4096, some 200 MB of text).
inline constexpr uint64_t kMaxWordsCells = uint64_t{1} << 24;

// The words of level z for rows y0..y1 and columns x0..x1, one line a row,
// decimal, single spaces between. Any 32-bit coordinates; written as it goes,
// in pieces of 64 KiB. False as soon as a write fails.
bool WriteWords(std::ostream& out, const DungeonCoeffs& coeffs, int32_t z, int32_t x0, int32_t y0, int32_t x1,
                int32_t y1);

// The whole playable area of level z (200 x 200 cells) with a legend.
CPicture DrawLevelMap(const DungeonCoeffs& coeffs, int32_t z);

// What the arguments ask for.
struct MapRequest {
  enum Command { HELP, VERSION, WORDS, PICTURE } command = HELP;
  int32_t z = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // WORDS: the level and the area; PICTURE: z
  std::string file;                              // PICTURE
};

// Reads the arguments as main gets them; false with one line (no newline)
// saying what is wrong. An area of more than kMaxWordsCells is wrong.
bool ParseMapArguments(int argc, const char* const* argv, MapRequest& request, std::string& problem);

// The program: arguments as main gets them, output and errors to the
// streams; the exit status (0 done, 1 the output or the picture could not be
// written, 2 a bad argument, also an area of more than kMaxWordsCells).
int RunMapTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
