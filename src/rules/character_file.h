#pragma once
// A character lives on between runs in SAVE/<name>.svg: 232 + n bytes,
// little-endian 32-bit values, no signature. Layout: n (name length), the n
// name characters (no terminator), strength, constitution, intelligence,
// dexterity, wisdom, charisma, hitPoints, hitPointsMax, spellUnits,
// spellUnitsMax, experience, gold, goldInSafe, level, posX, posY, posZ, the
// 20 items, the 20 effects. Command flags, idleSeconds, dangerLevel and the
// text buffer are not stored.
//
// The name becomes a path, so only names of 1..19 characters A-Z and 0-9 are
// written or read; anything else is refused and changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CCharacter;

inline constexpr int kCharacterFileFixedBytes = 232;
inline constexpr int kMaxStoredNameLength = 19;
// The longest layout; no more of a file is ever read.
inline constexpr size_t kMaxCharacterFileBytes = size_t(kCharacterFileFixedBytes + kMaxStoredNameLength);
inline constexpr const char* kDefaultSaveFolder = "SAVE";

// A character a name is made of: A-Z or 0-9. The name prompts take the keys
// of the same codes.
constexpr bool IsNameChar(uint32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// The name prompts take at most this many characters.
inline constexpr size_t kMaxTypedNameLength = 8;

// Whether a name being typed, `typed` characters long so far, takes `key` as
// its next character.
constexpr bool NameEntryTakes(size_t typed, uint32_t key) { return IsNameChar(key) && typed < kMaxTypedNameLength; }

// 1..19 characters, each A-Z or 0-9. Every name that is written, read, listed
// or recorded passes this one check.
constexpr bool IsStorableName(std::string_view name) {
  if (name.empty() || name.size() > size_t(kMaxStoredNameLength)) return false;
  for (const char c : name) {
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}
bool IsStorableName(const char* name);  // false for nullptr

// The path of a character's file: <saveDir>/<name>.svg.
std::string CharacterFilePath(const std::string& saveDir, const char* name);

// Saves the record under its own name. The folder is created when missing;
// the bytes go to a new temporary file of a unique name in the same folder
// (made for this save alone, so no planted file or link can redirect it), are
// flushed to disk and moved over the old file, so an interrupted save leaves
// the old file whole. Returns whether the character was written; false for a name that
// cannot be stored, a folder that cannot be made or written, a full disk.
bool WriteCharacterFile(CCharacter& character, const std::string& saveDir = kDefaultSaveFolder);

// The bytes of <saveDir>/<name>.svg as the reader takes them (at most the
// longest layout); false when the name cannot be stored or the file cannot be
// read (missing, or not a regular file: a FIFO is refused, never waited on).
bool ReadCharacterBytes(const char* name, const std::string& saveDir, std::string& bytes);

// Reads <saveDir>/<name>.svg into the record; false when the file cannot be
// opened or its stored name is refused (length outside 1..19, a character
// other than A-Z/0-9, or cut short), and then the record is unchanged. A file
// that ends early is not an error: the fields it still holds are taken and
// the rest keep their values (a field cut in the middle counts as missing).
// Values are taken as stored, unchecked. Expected order for the caller:
// ResetCharacter, name = the typed name, ReadCharacterFile with that name.
bool ReadCharacterFile(CCharacter& character, const char* name, const std::string& saveDir = kDefaultSaveFolder);

// The file's bytes for the record (232 + name length); empty when the name
// cannot be stored.
std::string EncodeCharacterFile(const CCharacter& character);
// Takes the record from file bytes with the reading rules above; the part of
// ReadCharacterFile after the file is read. The one reading of the layout:
// the game, its recordings and the page all take a character through it.
bool DecodeCharacterFile(CCharacter& character, const uint8_t* data, size_t size);
bool DecodeCharacterFile(CCharacter& character, std::string_view bytes);

// The two halves of a save, for callers that must know where it stopped:
// write and flush the temporary file (its path is returned), then move it
// over the character's file (and clear away temporary files an earlier,
// interrupted save left). WriteCharacterFile runs both and removes the
// temporary file when either fails.
bool WriteCharacterTemp(const CCharacter& character, const std::string& saveDir, std::string& tempPath);
bool CommitCharacterTemp(const std::string& tempPath, const std::string& saveDir, const char* name);
