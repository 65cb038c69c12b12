/*
 * Keeps one bit per dungeon cell in memory and turns the whole set into a checked byte string and
 * back. A level's bytes are allocated at its first mark, so an empty vector stands for a level
 * with nothing seen. The two functions at the end join this to the disk, reading through Decode
 * and writing through Encode. Writing takes the cells as const, so clearing the changed flag is
 * left to the caller, through Written().
 */
#include "rules/known_cells.h"

#include "files/files.h"
#include "rules/character_file.h"

namespace {

constexpr std::string_view kSignature = "MIRKMAP1";

uint32_t Fnv1a(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (const char c : bytes) {
    hash ^= uint8_t(c);
    hash *= 16777619u;
  }
  return hash;
}

bool Inside(int32_t x, int32_t y, int32_t z) {
  return x >= 1 && x <= CKnownCells::kSide && y >= 1 && y <= CKnownCells::kSide && z >= 1 &&
         z <= CKnownCells::kLevels;
}

// Needs coordinates that Inside accepts. Cell (3, 2) gives 2 + 200 = 202, which is bit 2 of byte
// 25.
size_t BitOf(int32_t x, int32_t y) { return size_t(x - 1) + size_t(CKnownCells::kSide) * size_t(y - 1); }

}  // namespace

bool CKnownCells::Knows(int32_t x, int32_t y, int32_t z) const {
  if (!Inside(x, y, z)) return false;
  const std::vector<uint8_t>& level = levels[size_t(z - 1)];
  if (level.empty()) return false;
  const size_t bit = BitOf(x, y);
  return (level[bit / 8] >> (bit % 8)) & 1;
}

void CKnownCells::Mark(int32_t x, int32_t y, int32_t z) {
  if (!Inside(x, y, z)) return;
  std::vector<uint8_t>& level = levels[size_t(z - 1)];
  if (level.empty()) level.assign(kLevelBytes, 0);
  const size_t bit = BitOf(x, y);
  const uint8_t mask = uint8_t(1u << (bit % 8));
  // A cell marked again leaves `changed` alone, so only a new bit puts the file behind.
  if (level[bit / 8] & mask) return;
  level[bit / 8] |= mask;
  changed = true;
}

bool CKnownCells::Empty() const {
  for (const std::vector<uint8_t>& level : levels) {
    if (!level.empty()) return false;
  }
  return true;
}

void CKnownCells::Clear() {
  // Emptied, not filled with zeros: a level of zero bytes would still count as seen in Empty and
  // Encode.
  for (std::vector<uint8_t>& level : levels) level.clear();
  changed = false;
}

std::string CKnownCells::Encode() const {
  std::string out(kSignature);
  for (size_t z = 0; z < levels.size(); ++z) {
    if (levels[z].empty()) continue;
    out += char(z + 1);
    out.append(reinterpret_cast<const char*>(levels[z].data()), levels[z].size());
  }
  const uint32_t hash = Fnv1a(out);
  for (int i = 0; i < 4; ++i) out += char((hash >> (8 * i)) & 0xFF);
  return out;
}

bool CKnownCells::Decode(std::string_view bytes, std::string& problem) {
  if (bytes.size() > kMaxFileBytes) {
    problem = "larger than any map";
    return false;
  }
  if (bytes.size() < kSignature.size() + 4 || bytes.substr(0, kSignature.size()) != kSignature) {
    problem = "not a map file";
    return false;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= uint32_t(uint8_t(bytes[body.size() + size_t(i)])) << (8 * i);
  if (Fnv1a(body) != stored) {
    problem = "damaged (its check does not match)";
    return false;
  }
  std::string_view rest = body.substr(kSignature.size());
  // Whole records only, so the loop below cannot read past the end; no records at all is a valid,
  // empty map.
  if (rest.size() % (1 + kLevelBytes) != 0) {
    problem = "damaged (a level is cut short)";
    return false;
  }
  // Filled aside, so a bad level late in the file leaves the present cells untouched.
  std::array<std::vector<uint8_t>, kLevels> read;
  int32_t previous = 0;
  while (!rest.empty()) {
    const int32_t z = uint8_t(rest[0]);
    // With `previous` starting at 0, this refuses level 0, repeats and falling order, and keeps
    // the index below in range.
    if (z <= previous || z > kLevels) {
      problem = "damaged (level " + std::to_string(z) + " out of place)";
      return false;
    }
    previous = z;
    read[size_t(z - 1)].assign(rest.begin() + 1, rest.begin() + 1 + kLevelBytes);
    rest.remove_prefix(1 + kLevelBytes);
  }
  levels = std::move(read);
  changed = false;
  return true;
}

std::string KnownCellsPath(const std::string& saveDir, const char* name) {
  return saveDir + "/" + name + ".map";
}

bool ReadKnownCells(const std::string& saveDir, const char* name, CKnownCells& cells, std::string& problem) {
  // Decode keeps the old cells when it fails, so they must go first.
  cells.Clear();
  if (!IsStorableName(name)) return true;
  std::string bytes;
  const files::ReadStatus status = files::ReadWholeFile(KnownCellsPath(saveDir, name), CKnownCells::kMaxFileBytes, bytes);
  if (status == files::ReadStatus::Missing) return true;
  if (status != files::ReadStatus::Ok) {
    problem = files::Describe(status);
    return false;
  }
  return cells.Decode(bytes, problem);
}

bool WriteKnownCells(const std::string& saveDir, const char* name, const CKnownCells& cells) {
  if (!IsStorableName(name)) return false;
  return files::ReplaceFile(KnownCellsPath(saveDir, name), cells.Encode());
}
