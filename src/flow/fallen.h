#pragma once
// The record of the fallen: fallen.txt in the data folder, one line for each
// hero whose adventure ended (a death, or the quit that ends one), appended
// as it happens and never rewritten. `mirkholme --fallen` shows it as a
// table, best first. The game's own screens never show it.
//
// A line holds seven fields, separated by tabs:
//
//   2026-12-18 21:05  HILDA7  12  60000  2500  14  LEVEL 13 DRAGON
//
// the local date and time, the name, the level, the experience, the gold in
// the safe, the deepest dungeon level the hero stood on in that game, and
// what ended the hero. A line that starts with '#' is a note.
//
// The file is outside input (a player may edit it, a disk may damage it):
// of a larger file only the last kMaxFallenBytes are read (the newest
// heroes are at its end), and a line that is not seven sound fields is left
// out and counted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/hero_end.h"

inline constexpr const char* kFallenFileName = "fallen.txt";
// Some ten thousand heroes; the older part of a larger file is not read.
inline constexpr size_t kMaxFallenBytes = 1 << 20;
inline constexpr size_t kMaxFallenCause = 40;

struct FallenHero {
  std::string date;  // "YYYY-MM-DD HH:MM", local time
  std::string name;
  int32_t level = 1;
  int32_t experience = 0;
  int32_t goldInSafe = 0;
  int32_t dungeonLevel = 1;
  std::string cause;  // "LEVEL 13 DRAGON", "A PIT", "QUIT", ...
};

// What ended the hero, in the game's words: the monster's level and name,
// A PIT, POISON, A TRAP, THE BOX'S BOLT, A SPELL THAT BACKFIRED, QUIT.
std::string CauseText(const HeroEnd& end);

// The local date and time now, as a line holds it.
std::string LocalDateTime();

// The line of `hero`, with its newline.
std::string FallenLine(const FallenHero& hero);

// Appends `hero` to the record at `path` (the file seam's AppendLine).
bool AppendFallen(const std::string& path, const FallenHero& hero);

struct FallenRecord {
  std::vector<FallenHero> heroes;  // in the file's order
  size_t damaged = 0;              // lines left out
  bool cut = false;                // the file is larger than what was read
  std::string problem;             // why it could not be read; "" also when missing
};

// The heroes in `text`.
FallenRecord ParseFallen(std::string_view text);
// The record at `path`: nothing there is an empty record.
FallenRecord ReadFallen(const std::string& path);

// Best first: the highest level, then the most experience, the deepest
// dungeon level, the most gold in the safe; equal ones in the order they fell.
std::vector<FallenHero> BestFirst(std::vector<FallenHero> heroes);

// What --fallen prints for the record read from `path`.
std::string FallenTable(const FallenRecord& record, const std::string& path);
