// CDungeonApp: the character written and read, each noted in the recording
// so that a replay takes the same outcome.

#include "flow/dungeon_app.h"

#include "rules/character_file.h"

// --- Saving ---

bool CDungeonApp::SaveCharacter() {
  // A replay takes the outcome of the run it plays back, so that a save that
  // failed there (a full disk) fails here too.
  bool written = WriteCharacterFile(character, saveFolder);
  if (script != nullptr) written = script->SaveOutcome(written);
  recorder.CharacterWrite(written);
  return written;
}

bool CDungeonApp::ReadStoredCharacter() {
  std::string bytes;
  const bool read = ReadCharacterBytes(character.name, saveFolder, bytes);
  recorder.CharacterRead(character.name, read ? &bytes : nullptr);
  return read && DecodeCharacterFile(character, bytes);
}

