#pragma once
// The cells of the dungeon one hero has seen, level by level: what the map
// of where you have been shows. Kept in a small file of its own beside the
// character (SAVE/<NAME>.map), so that nothing done to it can touch the
// character file; the game's rules never read it.
//
// The file: "MIRKMAP1", then for each level seen, in rising order, its
// number (one byte, 1..50) and 5000 bytes of one bit a cell (cell (x, y) is
// bit (x - 1) + 200 (y - 1), lowest bit first), then the FNV-1a hash of all
// before it (4 bytes, little-endian). Anything else is refused whole.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKnownCells {
 public:
  static constexpr int32_t kSide = 200;
  static constexpr int32_t kLevels = 50;
  static constexpr size_t kLevelBytes = size_t(kSide) * kSide / 8;
  // The largest file: every level seen.
  static constexpr size_t kMaxFileBytes = 8 + kLevels * (1 + kLevelBytes) + 4;

  // Cells outside the playable area (x, y 1..200, z 1..50) are never known.
  bool Knows(int32_t x, int32_t y, int32_t z) const;
  void Mark(int32_t x, int32_t y, int32_t z);
  bool Empty() const;
  void Clear();
  // Marks made since the last Written(): the file is behind.
  bool Changed() const { return changed; }
  void Written() { changed = false; }

  std::string Encode() const;
  // Replaces the cells with those of a file's bytes; false, with the cells
  // left as they were and the reason in `problem`, when they are no such file.
  bool Decode(std::string_view bytes, std::string& problem);

  bool operator==(const CKnownCells& other) const { return levels == other.levels; }

 private:
  // Empty for a level never seen.
  std::array<std::vector<uint8_t>, kLevels> levels;
  bool changed = false;
};

// Where a hero's map lives: <saveDir>/<name>.map.
std::string KnownCellsPath(const std::string& saveDir, const char* name);

// Reads a hero's map: true and the cells when there is a good file, true
// and no cells when there is none; false when it is there but cannot be
// read or is damaged, with the reason in `problem` (the cells then empty).
bool ReadKnownCells(const std::string& saveDir, const char* name, CKnownCells& cells, std::string& problem);
// Writes it the way the character file is written (a new file beside it,
// moved over the old one), so an interrupted write leaves the old one whole.
bool WriteKnownCells(const std::string& saveDir, const char* name, const CKnownCells& cells);
