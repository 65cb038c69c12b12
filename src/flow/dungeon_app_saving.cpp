// CDungeonApp: the character written and read, each noted in the recording
// so that a replay takes the same outcome.

#include "flow/dungeon_app.h"

#include <cstdio>

#include "files/files.h"
#include "rules/character_file.h"
#include "rules/known_cells.h"

// --- Saving ---

bool CDungeonApp::SaveCharacter() {
  // A replay takes the outcome of the run it plays back, so that a save that
  // failed there (a full disk) fails here too.
  bool written = WriteCharacterFile(character, saveFolder);
  if (script != nullptr) written = script->SaveOutcome(written);
  recorder.CharacterWrite(written);
  if (written) StoreMap();
  return written;
}

// --- The map of where the hero has been ---

void CDungeonApp::BeginMap(bool stored) {
  knownCells.Clear();
  mapNote.clear();
  game.View().SetKnownCells(options.automap ? &knownCells : nullptr);
  if (!options.automap || !stored) return;
  std::string problem;
  if (!ReadKnownCells(saveFolder, character.name, knownCells, problem)) {
    // Refused whole: the hero and the game go on, the map starts anew and
    // takes the file's place when it is next written.
    std::fprintf(stderr, "mirkholme: %s: %s; the map starts anew\n",
                 KnownCellsPath(saveFolder, character.name).c_str(), problem.c_str());
    mapNote = "THE OLD MAP WAS DAMAGED";
  }
}

void CDungeonApp::StoreMap() {
  if (!options.automap || !knownCells.Changed()) return;
  const std::string path = KnownCellsPath(saveFolder, character.name);
  files::RemoveStaleTemps(path);
  if (files::MakeFolders(saveFolder, true) && WriteKnownCells(saveFolder, character.name, knownCells)) {
    knownCells.Written();
    mapNote.clear();
    return;
  }
  std::fprintf(stderr, "mirkholme: %s: cannot be written; the map stays as it was\n", path.c_str());
}

int32_t CDungeonApp::OnShutdown() {
  const int32_t phase = flowPhase.load();
  if (phase == PHASE_PLAY || phase == PHASE_TELEPORT) StoreMap();
  return CAppShell::OnShutdown();
}

bool CDungeonApp::ReadStoredCharacter() {
  std::string bytes;
  const bool read = ReadCharacterBytes(character.name, saveFolder, bytes);
  recorder.CharacterRead(character.name, read ? &bytes : nullptr);
  return read && DecodeCharacterFile(character, bytes);
}

