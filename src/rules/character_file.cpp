/*
 * Turns a character record into bytes and back, and moves those bytes to and from disk. A save
 * encodes the record, writes a temporary file and then moves it over the target; a load reads a
 * bounded number of bytes and decodes them. Both directions walk the same field list, followed by
 * the items and the effects, so the two cannot disagree about the layout.
 */
#include "rules/character_file.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "files/files.h"
#include "rules/character.h"

namespace {

// The 17 stored fields from strength to posZ, in file order.
constexpr int kStoredFields = 17;

// Pointers to the fields in file order; const for writing, mutable for reading.
template <typename Record>
auto StoredFields(Record& c) {
  using Field = std::conditional_t<std::is_const_v<Record>, const int32_t*, int32_t*>;
  // This order is the file format: swapping two entries would load existing files into the wrong
  // fields. With the 20 items and 20 effects it makes 57 values, 228 bytes, and the length in
  // front brings that to the fixed 232.
  return std::array<Field, kStoredFields>{
      &c.strength,   &c.constitution, &c.intelligence, &c.dexterity,     &c.wisdom,     &c.charisma,
      &c.hitPoints,  &c.hitPointsMax, &c.spellUnits,   &c.spellUnitsMax, &c.experience, &c.gold,
      &c.goldInSafe, &c.level,        &c.posX,         &c.posY,          &c.posZ,
  };
}

void PutInt(std::string& out, int32_t value) {
  // Shifting the unsigned value gives the same bytes on any host: 258 goes out as 02 01 00 00, and
  // -1 as four FF bytes.
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((u >> shift) & 0xFFu));
}

int32_t GetInt(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never shifts
  // into the sign bit of an int.
  const uint32_t u = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  return static_cast<int32_t>(u);
}

}  // namespace

bool IsStorableName(const char* name) { return name != nullptr && IsStorableName(std::string_view(name)); }

std::string CharacterFilePath(const std::string& saveDir, const char* name) {
  // Nothing is checked here, so callers pass the name through IsStorableName first.
  return saveDir + "/" + name + ".svg";
}

std::string EncodeCharacterFile(const CCharacter& character) {
  std::string out;
  if (!IsStorableName(character.name)) return out;
  const auto n = static_cast<int32_t>(std::strlen(character.name));
  out.reserve(static_cast<size_t>(kCharacterFileFixedBytes + n));
  PutInt(out, n);
  out.append(character.name, static_cast<size_t>(n));
  for (const int32_t* field : StoredFields(character)) PutInt(out, *field);
  for (int32_t item : character.items) PutInt(out, item);
  for (int32_t effect : character.effects) PutInt(out, effect);
  return out;
}

bool DecodeCharacterFile(CCharacter& character, const uint8_t* data, size_t size) {
  // Everything is checked before the record is touched.
  const int32_t n = size >= 4 ? GetInt(data) : 0;
  // Input shorter than 4 bytes arrives here as 0 and is refused too. A negative length must stop
  // before the cast to size_t would make it huge.
  if (n < 1 || n > kMaxStoredNameLength) return false;
  const auto nameLength = static_cast<size_t>(n);
  if (size < 4 + nameLength) return false;
  if (!IsStorableName(std::string_view(reinterpret_cast<const char*>(data + 4), nameLength))) return false;

  std::memcpy(character.name, data + 4, nameLength);
  // The longest name, 19 characters, puts the terminator at index 19, the last place in the array.
  character.name[nameLength] = '\0';
  size_t offset = 4 + nameLength;
  // Each field is one 4-byte read; a read that finds fewer than 4 bytes
  // leaves its field as it was.
  auto next = [&](int32_t& field) {
    // The offset never passes size, so this unsigned subtraction cannot wrap.
    if (size - offset >= 4) {
      field = GetInt(data + offset);
      offset += 4;
    } else {
      // Jumping to the end makes every later read fail as well: with 6 bytes left, one field is
      // taken and the last 2 bytes are dropped.
      offset = size;
    }
  };
  for (int32_t* field : StoredFields(character)) next(*field);
  for (int32_t& item : character.items) next(item);
  for (int32_t& effect : character.effects) next(effect);
  return true;
}

bool DecodeCharacterFile(CCharacter& character, std::string_view bytes) {
  return DecodeCharacterFile(character, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool WriteCharacterTemp(const CCharacter& character, const std::string& saveDir, std::string& tempPath) {
  tempPath.clear();
  const std::string bytes = EncodeCharacterFile(character);
  // Empty bytes mean a refused name; stopping here comes before any folder is made.
  if (bytes.empty()) return false;
  if (!files::MakeFolders(saveDir)) return false;
  return files::WriteTempBeside(CharacterFilePath(saveDir, character.name), bytes, tempPath);
}

bool CommitCharacterTemp(const std::string& tempPath, const std::string& saveDir, const char* name) {
  if (!IsStorableName(name)) return false;
  const std::string target = CharacterFilePath(saveDir, name);
  if (!files::CommitTemp(tempPath, target)) return false;
  files::RemoveStaleTemps(target);
  return true;
}

bool WriteCharacterFile(CCharacter& character, const std::string& saveDir) {
  std::string tempPath;
  const bool written = WriteCharacterTemp(character, saveDir, tempPath) &&
                       CommitCharacterTemp(tempPath, saveDir, character.name);
  // The path is cleared at the start of the write, so a save refused early has nothing to remove.
  if (!written && !tempPath.empty()) files::RemoveFile(tempPath);
  return written;
}

bool ReadCharacterBytes(const char* name, const std::string& saveDir, std::string& bytes) {
  bytes.clear();
  if (!IsStorableName(name)) return false;
  // Nothing past the longest layout is ever read; a larger file is read as
  // far as that goes, as before.
  files::CInputFile file;
  if (file.Open(CharacterFilePath(saveDir, name)) != files::ReadStatus::Ok) return false;
  bytes.resize(kMaxCharacterFileBytes);
  size_t have = 0;
  // One read may return less than was asked for, so reading goes on until the buffer is full or
  // the file ends.
  while (have < bytes.size()) {
    const int64_t n = file.Read(bytes.data() + have, bytes.size() - have);
    if (n < 0) return false;
    if (n == 0) break;
    have += size_t(n);
  }
  // Without this cut, the zeros from the first resize would decode as stored values instead of
  // missing fields.
  bytes.resize(have);
  return true;
}

bool ReadCharacterFile(CCharacter& character, const char* name, const std::string& saveDir) {
  std::string bytes;
  return ReadCharacterBytes(name, saveDir, bytes) && DecodeCharacterFile(character, bytes);
}
