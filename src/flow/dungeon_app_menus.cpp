// CDungeonApp: the menus: the title, the death screen and the question after
// it, the stat roll, the name entries, and the way down into play.

#include "flow/dungeon_app.h"

#include <algorithm>
#include <cstdio>

#include "rules/character_file.h"
#include "shell/key_table.h"
#include "shell/keys.h"

// --- Title menu ---

namespace {

constexpr const char* kTitleLine1 = "WOULD YOU LIKE TO:";
constexpr const char* kTitleLine2 = "sTART A NEW CHARACTER OR";
constexpr const char* kTitleLine3 = "rEAD IN AN OLD ONE?";

}  // namespace

// Draws the three lines into titleImage itself, so they tremble with the picture. musicPlaying
// makes the music start once; only ShowTitleChoice clears it, so coming back from the settings
// page does not start it again.
void CDungeonApp::StepTitle(uint32_t key) {
  if (!musicPlaying) {
    musicPlaying = 1;
    musicChannel = sound.PlaySound(SOUND_FREE, musicSample);
  }
  game.View().ShowAdventurer();
  FillScreen();
  titleImage.DrawText(0, 208, kTitleLine1, game.View().ScreenFonts().plain);
  titleImage.DrawText(40, 224, kTitleLine2, game.View().ScreenFonts().plain);
  titleImage.DrawText(40, 240, kTitleLine3, game.View().ScreenFonts().plain);
  // The picture trembles: shifted left by 1 or 2 pixels, or cut by 1 to 3
  // columns at the right edge.
  const int h = random.Mod(6) - 3;
  // Both ends are clamped to the 640 columns of the picture: h = 2 copies columns 2 to 639, h = -3
  // copies 0 to 636.
  const CRect source{std::max(h, 0), 0, std::min(h + 640, 640), 480};
  screen.BltFast(0, 0, titleImage, &source, BLT_OPAQUE);

  if (key == 'S') {
    ShowTitleChoice("rEAD IN AN OLD ONE?START", 1000);
    menuStep.store(MENU_STAT_ROLL);
    // Each title frame draws a random number for the tremble, so without this the first roll would
    // depend on how long the title was up.
    if (fixedSeed) random.Seed(*fixedSeed);
    RollStats();
    rollTimer = 0;
  } else if (key == 'R') {
    nameEntry.clear();
    ShowTitleChoice("rEAD IN AN OLD ONE?READ", 100);
    menuStep.store(MENU_OLD_NAME);
    // Drawn here because StepOldName draws the prompt only after an edit or a blink.
    DrawOldNamePrompt();
    rollTimer = 0;
  } else if (const KeyBinding* row = BindingOfKey(key, KEY_IN_TITLE); row && row->command == KeyCommand::SettingsPage) {
    OpenSettings();
  }
  // Also wipes a key that MapKey stored while ShowTitleChoice was pausing, so it does not answer
  // the next menu.
  lastKey.store(0);
}

// Shows the title at rest with the answer written into its third line, and holds it for holdMs.
// PauseMs books the hold in pausedMs, which UpdateFrameTime takes off, so no menu timer counts it.
void CDungeonApp::ShowTitleChoice(const char* thirdLine, uint32_t holdMs) {
  musicPlaying = 0;
  sound.StopSound(musicChannel);
  screen.BltFast(0, 0, titleImage, nullptr, BLT_OPAQUE);
  DrawPlain(0, 208, kTitleLine1);
  DrawPlain(40, 224, kTitleLine2);
  DrawPlain(40, 240, thirdLine);
  Flip();
  PauseMs(holdMs);
}

// --- Death screen and the question after it ---

void CDungeonApp::StepDeath() {
  // Exactly 0 on the first frame (and on any later frame of no time).
  if (deathTimer == 0) PlayGong();
  deathTimer += frameTime;
  // The text shakes for the first 1.5 seconds. The frame that passes them draws it at rest and
  // adds the question; StepTryAgain redraws only the question's line, so this picture stays.
  const int shake = deathTimer > 1.5f ? 0 : random.Mod(6);
  FillScreen();
  DrawPlain(shake, 64, character.level > 4 ? "ANOTHER MIGHTY ADVENTURER" : "ANOTHER NOT SO MIGHTY ADVENTURER");
  DrawPlain(shake, 80, "BITES THE DUST!");
  if (deathTimer > 1.5f) {
    menuStep.store(MENU_TRY_AGAIN);
    DrawPlain(0, 128, "DO YOU WANT TO TRY AGAIN?");
  }
}

// Returns 1 only after N has requested the quit. Any key but Y and N is cleared and the question
// stays open.
int32_t CDungeonApp::StepTryAgain(uint32_t key) {
  if (key == 'N') {
    DrawPlain(0, 128, "DO YOU WANT TO TRY AGAIN?NO");
    Flip();
    PauseMs(1000);
    RequestQuit();
    return 1;
  }
  if (key == 'Y') {
    menuStep.store(MENU_TITLE);
    DrawPlain(0, 128, "DO YOU WANT TO TRY AGAIN?YES");
    Flip();
    PauseMs(1000);
  }
  lastKey.store(0);
  return 0;
}

// --- Character creation ---

void CDungeonApp::RollStats() {
  // Taken before the first draw, so that seeding from it in StepStatRoll repeats exactly this
  // roll.
  rollFrom = random.State();
  FillScreen();
  // Three dice of 1 to 6: draws of 2, 5 and 0 give 7 + 3 = 10, and the sum lies between 3 and 18.
  const auto roll = [this] { return random.Mod(6) + random.Mod(6) + random.Mod(6) + 3; };
  // Rolled in the order STR, INT, WIS, CON, DEX, CHR; kept as STR, CON, INT,
  // DEX, WIS, CHR.
  rolledStats[0] = roll();
  rolledStats[2] = roll();
  rolledStats[4] = roll();
  rolledStats[1] = roll();
  rolledStats[3] = roll();
  rolledStats[5] = roll();
  char line[256];
  DrawPlain(0, 0, "<RET> TO USE STATS");
  // Listed in the order rolled, with stat pointing to the place where the value is kept: CON is
  // the fourth row, at y = 64, but index 1.
  const struct {
    const char* format;
    int stat;
  } rows[6] = {{"STR %d", 0}, {"INT %d", 2}, {"WIS %d", 4}, {"CON %d", 1}, {"DEX %d", 3}, {"CHR %d", 5}};
  for (int i = 0; i < 6; ++i) {
    std::snprintf(line, sizeof line, rows[i].format, rolledStats[rows[i].stat]);
    DrawPlain(0, 16 * (i + 1), line);
  }
}

// Return is tested first, so stats on the screen are kept even if the six seconds run out in the
// same step. Any other key rolls anew at once and restarts the timer.
void CDungeonApp::StepStatRoll(uint32_t key) {
  rollTimer += frameTime;
  if (key == KEY_RETURN) {
    nameEntry.clear();
    DrawNewNamePrompt();
    menuStep.store(MENU_NEW_NAME);
  } else if (rollTimer > 6.0f && !options.holdStatRoll) {
    rollTimer = 0;
    // With a fixed seed the timer's roll draws the same stats again: how
    // long the player took does not change them.
    if (fixedSeed) random.Seed(rollFrom);
    RollStats();
  } else if (key != 0) {
    // No seeding here: a key moves on to new stats even with a fixed seed, and rollFrom moves with
    // them.
    RollStats();
    rollTimer = 0;
  }
  lastKey.store(0);
}

void CDungeonApp::DrawNewNamePrompt() {
  char line[256];
  FillScreen();
  std::snprintf(line, sizeof line, "YOUR NAME,  NOBLE SIRE? %s|", nameEntry.c_str());
  DrawPlain(0, 0, line);
}

// Returns true only if the text changed, which tells the callers to redraw. Return, a refused key
// and Backspace on an empty name all give false.
bool CDungeonApp::EditNameEntry(uint32_t key) {
  if (NameEntryTakes(nameEntry.size(), key)) {
    nameEntry += char(key);
    return true;
  }
  if (key == KEY_BACKSPACE && !nameEntry.empty()) {
    nameEntry.pop_back();
    return true;
  }
  return false;
}

// The reset comes first, as the callers fill in stats or a stored character afterwards. The name
// must be set before ReadStoredCharacter, which looks the file up by character.name.
void CDungeonApp::StartCharacterAsTyped() {
  character.ResetCharacter();
  game.ResetView();
  std::snprintf(character.name, sizeof character.name, "%s", nameEntry.c_str());
}

void CDungeonApp::StepNewName(uint32_t key) {
  if (EditNameEntry(key)) {
    DrawNewNamePrompt();
  } else if (key == KEY_RETURN && !nameEntry.empty()) {
    char line[256];
    FillScreen();
    std::snprintf(line, sizeof line, "YOUR NAME,  NOBLE SIRE? %s", nameEntry.c_str());
    DrawPlain(0, 0, line);
    StartCharacterAsTyped();
    // A new hero's hit points equal his constitution, index 1 of the roll.
    character.hitPoints = character.hitPointsMax = rolledStats[1];
    character.spellUnits = character.spellUnitsMax = 1;
    character.strength = rolledStats[0];
    character.constitution = rolledStats[1];
    character.intelligence = rolledStats[2];
    character.dexterity = rolledStats[3];
    character.wisdom = rolledStats[4];
    character.charisma = rolledStats[5];
    // False: the map starts empty, and no stored one is read for this name.
    BeginMap(false);
    DescendAndPlay();
  }
  lastKey.store(0);
}

void CDungeonApp::DrawOldNamePrompt() {
  char line[256];
  const CRect band{0, 256, 640, 286};
  // Only this band is wiped, so the title picture around the prompt stays.
  screen.FillRect(&band, 0);
  std::snprintf(line, sizeof line, blinkOn ? "WHAT IS THE CHARACTER'S NAME? %s" : "WHAT IS THE CHARACTER'S NAME? %s{",
                nameEntry.c_str());
  DrawPlain(0, 256, line);
}

void CDungeonApp::StepOldName(uint32_t key) {
  const uint8_t blinkWas = blinkOn;
  blinkTimer += frameTime;
  if (blinkTimer > 0.25f) {
    blinkTimer = 0;
    blinkOn = blinkOn ? 0 : 1;
  }
  // The edit has to stand first: || skips its right side, so with the blink test in front a key
  // typed on a blinking frame would be lost.
  if (EditNameEntry(key) || blinkOn != blinkWas) DrawOldNamePrompt();
  if (key == KEY_RETURN && !nameEntry.empty()) {
    StartCharacterAsTyped();
    char line[256];
    if (ReadStoredCharacter()) {
      // A character saved at the inn starts on the first level.
      if (character.posZ < kStartZ) character.posZ = kStartZ;
      std::snprintf(line, sizeof line, "%s FOUND", character.name);
      DrawPlain(0, 272, line);
      Flip();
      PauseMs(2500);
      FillScreen();
      BeginMap(true);
      DescendAndPlay();
    } else {
      DrawPlain(0, 272, "CANNOT READ THIS CHARACTER FROM DISK");
      Flip();
      PauseMs(2500);
      // ShowTitleChoice has cleared musicPlaying, so the title starts its music again.
      menuStep.store(MENU_TITLE);
    }
  }
  lastKey.store(0);
}

void CDungeonApp::DescendAndPlay() {
  DrawPlain(0, 16, "YOU ARE NOW DESCENDING INTO THE");
  DrawPlain(0, 32, "DEPTHS OF THE MIRKHOLME DUNGEON...");
  screen.DrawText(0, 80, "BEWARE....", game.View().ScreenFonts().invert);
  Flip();
  PauseMs(1200);
  Flip();
  PauseMs(1200);
  // Set only after the pauses: until then MapKey treats a close request as in a menu and quits at
  // once, from here on it sets closeWanted.
  flowPhase.store(PHASE_PLAY);
  // Seeded again, so that play starts from the same state however many numbers the menus drew.
  if (fixedSeed) random.Seed(*fixedSeed);
  deepestLevel = character.posZ;
  game.ResetView();
  game.RedrawAll(0, character.posX, character.posY, character.posZ);
  game.View().ClearMessages();
  game.EnterCell(character.posX, character.posY, character.posZ);
}
