/*
 * Gives the tests whole files as byte strings and a character record as one flat list of integers,
 * so that both can be compared with a plain ==.
 */
#pragma once
// The rules tests' scratch folder and byte helpers.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "rules/character.h"

inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as an empty string, not as an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Everything the record holds, to show that a refused file changed nothing.
inline std::vector<int64_t> Snapshot(const CCharacter& c) {
  // A field added to the record must be added here too, or a change to it goes unnoticed.
  std::vector<int64_t> v = {c.strength,  c.constitution,  c.intelligence, c.dexterity,  c.wisdom,
                            c.charisma,  c.hitPoints,     c.hitPointsMax, c.spellUnits, c.spellUnitsMax,
                            c.experience, c.gold,         c.goldInSafe,   c.level,      c.posX,
                            c.posY,      c.posZ,          c.dangerLevel};
  v.insert(v.end(), std::begin(c.items), std::end(c.items));
  v.insert(v.end(), std::begin(c.effects), std::end(c.effects));
  for (char ch : c.name) v.push_back(ch);
  for (char ch : c.textBuffer) v.push_back(ch);
  for (const auto& flag : c.commandFlags) v.push_back(flag);
  int32_t idle = 0;
  // Copied as raw bits, so the comparison is exact and no rounding hides a change.
  std::memcpy(&idle, &c.idleSeconds, sizeof idle);
  v.push_back(idle);
  return v;
}
