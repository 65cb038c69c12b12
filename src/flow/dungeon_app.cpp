#include "flow/dungeon_app.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "flow/fallen.h"
#include "flow/final_state.h"
#include "rules/character_file.h"
#include "shell/keys.h"
#include "shell/media_check.h"
#include "version.h"

AppConfig GameConfig(uint32_t displayFlags) {
  AppConfig config;
  config.instance = 1;
  config.title = "MIRKHOLME " MIRK_VERSION;
  config.framesPerSecond = 40;
  config.displayFlags = displayFlags;
  config.displayMode = 2;
  config.acceptDoubleClicks = 0;
  config.iconId = 103;
  config.windowStyle = 0;
  config.hideCursorInClient = 0;
  return config;
}

CDungeonApp::CDungeonApp(const AppConfig& config, IWindowHost& host, IClock& clock, ISoundBackend& soundBackend,
                         std::string saveFolder)
    : CAppShell(config, host, clock),
      sound(soundBackend),
      saveFolder(std::move(saveFolder)),
      game(*this, character, random, sound, screen, options) {
  screen.CreateSurface(LOGICAL_WIDTH, LOGICAL_HEIGHT);
  // The game draws where the display takes its frames from: no copy a step.
  display.AdoptBackBuffer(screen);
  // A run told of no settings plays, and is recorded, with the defaults.
  UseSettings(Settings{});
}

CDungeonApp::~CDungeonApp() {
  FinishRecording();
  sound.Close();
}

namespace {

constexpr const char* kTitlePath = "MEDIA/IMAGES/TITLE/image.png";

}  // namespace

int CDungeonApp::LoadSample(const char* path, int mode) {
  game.View().NoteMediaProblem(path, SoundFileProblem(path));
  return sound.SampleLoad(SOUND_FREE, path, mode, 0);
}

int32_t CDungeonApp::InitInstance(CDisplay&, uint32_t) {
  blinkTimer = 0;
  blinkOn = 0;
  pausedMs = 0;
  deathTimer = 0;
  frameClock = clock.NowMs();
  // The shell runs this again after a display-mode change. Resources are
  // made once: loading again would free the strip the view may be showing.
  // The fields above changed, so a replay must do it at the same moment.
  if (initialized) {
    recorder.SetUpAgain(frameClock);
    return 0;
  }
  initialized = true;
  if (recordWanted) {
    if (recordPath.empty()) {
      recorder.Start(saveFolder + "/RECORDINGS", recordProgram);
    } else {
      recorder.StartFile(recordPath, recordProgram);
    }
  }

  // The sound output may take a moment to free up: 21 tries, 100 ms apart.
  // The game goes on silent when none succeeds.
  sound.SetOutput(1);
  sound.SetMixer(8);
  for (int attempt = 0; attempt < 21; ++attempt) {
    if (sound.Init(22050, 32, 2)) break;
    if (attempt < 20) clock.SleepMs(100);
  }

  musicSample = LoadSample(MediaFile(mediaFolder, "MEDIA/MUSIC/sound.wav").c_str(), SOUND_MODE_MUSIC);
  gongSample = LoadSample(MediaFile(mediaFolder, "MEDIA/SOUNDS/GONG/sound.wav").c_str(), SOUND_MODE_SAMPLE);
  const std::string titlePath = MediaFile(mediaFolder, kTitlePath);
  const bool titleLoaded = Succeeded(titleImage.CreateSurface(titlePath.c_str()));
  if (!titleLoaded) game.View().NoteMediaProblem(titlePath, PictureFileProblem(titlePath));

  game.View().LoadMedia(mediaFolder);
  // Without the title or a font no screen of the game can be drawn.
  const std::string essential = !titleLoaded ? titlePath : game.View().MissingFont();
  if (!essential.empty()) {
    SetError(MissingMediaFileText(essential).c_str(), 0);
    return E_FAIL;
  }
  game.View().ShowAdventurer();
  random.Seed(clock.NowMs());
  recorder.SetOrigin(random.State(), frameClock);
  return 0;
}

void CDungeonApp::Reseed(uint32_t seed) {
  random.Seed(seed);
  recorder.SetOrigin(seed, frameClock);
}

// --- Recording ---

void CDungeonApp::RecordRun(const std::string& program) {
  recordWanted = true;
  recordProgram = program;
  recordPath.clear();
}

void CDungeonApp::RecordRunTo(const std::string& path, const std::string& program) {
  recordWanted = true;
  recordProgram = program;
  recordPath = path;
}

void CDungeonApp::FinishRecording() {
  if (!recorder.Recording()) return;
  recorder.Finish(DescribeFinalState(*this));
}

// --- Time, pauses, the screen ---

void CDungeonApp::UpdateFrameTime(uint32_t now) {
  // Time held by PauseMs during the last step is no animation time.
  const int64_t elapsed = int64_t(uint32_t(now - frameClock)) - int64_t(pausedMs);
  frameTime = float(double(std::max<int64_t>(elapsed, 0)) / 1000.0);
  frameClock = now;
  pausedMs = 0;
}

void CDungeonApp::PauseMs(uint32_t ms) {
  const uint32_t pause = ++pauseCount;
  const uint32_t held = script != nullptr ? script->Pause(pause, ms) : WaitInPause(pause, ms);
  pausedMs += held;
}

uint32_t CDungeonApp::WaitInPause(uint32_t pause, uint32_t ms) {
  // Wait for the deadline or the next key; a key is the game's at once, or
  // kept for after the pause, and with skip_pauses it ends the pause.
  const uint32_t start = clock.NowMs();
  for (;;) {
    const uint32_t now = clock.NowMs();
    const uint32_t waited = now - start;
    if (TakePauseKeys(pause, now) && options.skipPauses) {
      const uint32_t held = std::min(waited, ms);
      recorder.PauseEnd(pause, now, held);
      return held;
    }
    if (waited >= ms) return ms;
    clock.WaitMs(ms - waited, keyArrived);
  }
}

void CDungeonApp::Flip() {
  ++flips;
  if (backBuffer != nullptr && backBuffer != &screen) backBuffer->BltFast(0, 0, screen, nullptr, BLT_OPAQUE);
  display.Flip();
}

void CDungeonApp::DrawPlain(int x, int y, const char* text) { screen.DrawText(x, y, text, game.View().ScreenFonts().plain); }

void CDungeonApp::FillScreen() { screen.FillRect(nullptr, 0); }

void CDungeonApp::EnterDeathScreen() {
  flowPhase.store(PHASE_MENU);
  menuStep.store(MENU_DEATH);
  deathTimer = 0;
}

void CDungeonApp::HeroDied(const HeroEnd& end) {
  HeroFell(end);
  EnterDeathScreen();
}

void CDungeonApp::LeaveForTitle() {
  flowPhase.store(PHASE_MENU);
  menuStep.store(MENU_TITLE);
}

void CDungeonApp::HeroFell(const HeroEnd& end) {
  deepestLevel = std::max(deepestLevel, character.posZ);
  if (fallenPath.empty()) return;
  FallenHero hero;
  hero.date = LocalDateTime();
  hero.name = character.name;
  hero.level = character.level;
  hero.experience = character.experience;
  hero.goldInSafe = character.goldInSafe;
  hero.dungeonLevel = deepestLevel;
  hero.cause = CauseText(end);
  // Not a word of it on the game's screens: the record is the player's file.
  if (!AppendFallen(fallenPath, hero)) std::fprintf(stderr, "mirkholme: cannot add to %s\n", fallenPath.c_str());
}

void CDungeonApp::UseSettings(const Settings& settings) {
  options = settings.Play();
  recorder.SetSettings(DescribeSettings(settings));
}

void CDungeonApp::PlayGong() { sound.PlaySound(SOUND_FREE, gongSample); }

// --- Keys ---

int32_t CDungeonApp::OnKeyDown(uint32_t key, const KeyList&) {
  {
    std::lock_guard<std::mutex> lock(keyMutex);
    keyQueue.push_back(key);
  }
  keyArrived.Set();
  return 0;
}

void CDungeonApp::DeliverAtFrameWait(uint32_t tick) {
  // The game holds one key at a time. At the frame wait only one is handed
  // over, the next ones wait for the following steps, so that letters typed
  // faster than the frame rate all reach the name entry. Keys kept from a
  // pause came before any still queued. Typed ahead, keys wait out the
  // teleport sparkle too, unless a key is to end it.
  if (options.typeAhead && !options.skipPauses && flowPhase.load() == PHASE_TELEPORT) return;
  uint32_t key = 0;
  if (!keptKeys.empty()) {
    key = keptKeys.front();
    keptKeys.pop_front();
  } else if (!PopQueuedKey(key)) {
    return;
  }
  recorder.Key(tick, key);
  MapKey(key);
}

bool CDungeonApp::TakePauseKeys(uint32_t pause, uint32_t tick) {
  bool came = false;
  uint32_t key = 0;
  while (PopQueuedKey(key)) {
    came = true;
    if (options.typeAhead) {
      keptKeys.push_back(key);
    } else if (options.skipPauses) {
      // The key that ends the pause is the next input; as in the game as
      // written, a later key of the same step replaces it.
      keptKeys.assign(1, key);
    } else {
      // As if the player pressed it right here.
      recorder.PauseKey(pause, tick, key);
      MapKey(key);
    }
  }
  return came;
}

bool CDungeonApp::PopQueuedKey(uint32_t& key) {
  std::lock_guard<std::mutex> lock(keyMutex);
  if (keyQueue.empty()) return false;
  key = keyQueue.front();
  keyQueue.pop_front();
  return true;
}

void CDungeonApp::HandOverKeys() { DeliverAtFrameWait(clock.NowMs()); }

int64_t CDungeonApp::WindowProc(IWindowHost* window, uint32_t message, uint64_t wParam, int64_t lParam) {
  const bool wasActive = IsActive();
  const int64_t result = CAppShell::WindowProc(window, message, wParam, lParam);
  const bool nowActive = IsActive();
  if (wasActive && !nowActive) recorder.Suspend(clock.NowMs());
  if (!wasActive && nowActive) recorder.Resume(clock.NowMs());
  return result;
}

void CDungeonApp::MapKey(uint32_t key) {
  lastKey.store(key);
  // With skip_pauses a key ends the sparkle, and then counts as in play.
  if (options.skipPauses && flowPhase.load() == PHASE_TELEPORT) {
    game.View().EndTeleportEffect();
    flowPhase.store(PHASE_PLAY);
  }
  const int32_t phase = flowPhase.load();
  if (key == KEY_ESCAPE && phase == PHASE_MENU) {
    RequestQuit();
    return;
  }
  if (phase != PHASE_PLAY) return;
  int flag = -1;
  switch (key) {
    case KEY_UP: case 'W': flag = CMD_NORTH; break;
    case KEY_DOWN: case 'X': flag = CMD_SOUTH; break;
    case KEY_RIGHT: case 'D': flag = CMD_EAST; break;
    case KEY_LEFT: case 'A': flag = CMD_WEST; break;
    case 'S': flag = CMD_STAY; break;
    case KEY_F4: flag = CMD_F4; break;
    case KEY_F3: flag = CMD_F3; break;
    case KEY_F2: flag = CMD_F2; break;
    case 'C': flag = CMD_CAST; break;
    case KEY_ESCAPE: case 'Q': flag = CMD_QUIT; break;
    case 'H': flag = CMD_HELP; break;
    case KEY_F1: flag = CMD_F1; break;
    default: break;
  }
  if (flag >= 0) character.commandFlags[flag].store(1);
}

// --- The frame step ---

int32_t CDungeonApp::StepFrame(CSurface& target, uint32_t) {
  // The frame wait is over: the keys that came meanwhile are the game's now.
  // The hand-over, the recorded step and the frame time share one tick.
  const uint32_t now = clock.NowMs();
  if (script == nullptr) DeliverAtFrameWait(now);
  recorder.Frame(now);
  UpdateFrameTime(now);
  int32_t result = 0;
  const int32_t phaseBefore = flowPhase.load();
  switch (phaseBefore) {
    case PHASE_PLAY:
      StepPlay();
      break;
    case PHASE_TELEPORT:
      if (game.View().StepTeleportEffect(frameTime)) flowPhase.store(PHASE_PLAY);
      break;
    case PHASE_MENU: {
      const uint32_t key = lastKey.load();
      switch (menuStep.load()) {
        case MENU_TITLE: StepTitle(key); break;
        case MENU_STAT_ROLL: StepStatRoll(key); break;
        case MENU_NEW_NAME: StepNewName(key); break;
        case MENU_OLD_NAME: StepOldName(key); break;
        case MENU_DEATH: StepDeath(); break;
        case MENU_TRY_AGAIN: result = StepTryAgain(key); break;
        default: break;
      }
      break;
    }
    default:
      break;
  }
  const int32_t phase = flowPhase.load();
  if (phase == PHASE_PLAY || phase == PHASE_TELEPORT) deepestLevel = std::max(deepestLevel, character.posZ);
  // Keys typed ahead were meant for the play that has just ended (a death,
  // a save): they go with it, and the menus take only what comes next.
  if (options.typeAhead && phaseBefore != PHASE_MENU && phase == PHASE_MENU) {
    keptKeys.clear();
    std::lock_guard<std::mutex> lock(keyMutex);
    keyQueue.clear();
  }
  // The shell's back buffer is the screen itself; any other target gets a copy.
  if (&target != &screen) target.BltFast(0, 0, screen, nullptr, BLT_OPAQUE);
  return result;
}

void CDungeonApp::StepPlay() {
  const uint32_t key = lastKey.load();
  if (key != 0) game.HandlePromptKey(key);
  lastKey.store(0);
  if (flowPhase.load() == PHASE_PLAY) {
    // Time's answer to an open question is a key like any other.
    if (const uint32_t idleKey = game.RunCommands(frameTime)) MapKey(idleKey);
  }
  if (flowPhase.load() == PHASE_PLAY) game.View().DrawView(frameTime, character.posX, character.posY, character.posZ);
}

// --- Title menu ---

namespace {

constexpr const char* kTitleLine1 = "WOULD YOU LIKE TO:";
constexpr const char* kTitleLine2 = "sTART A NEW CHARACTER OR";
constexpr const char* kTitleLine3 = "rEAD IN AN OLD ONE?";

}  // namespace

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
  const CRect source{std::max(h, 0), 0, std::min(h + 640, 640), 480};
  screen.BltFast(0, 0, titleImage, &source, BLT_OPAQUE);

  if (key == 'S') {
    ShowTitleChoice("rEAD IN AN OLD ONE?START", 1000);
    menuStep.store(MENU_STAT_ROLL);
    RollStats();
    rollTimer = 0;
  } else if (key == 'R') {
    nameEntry.clear();
    ShowTitleChoice("rEAD IN AN OLD ONE?READ", 100);
    menuStep.store(MENU_OLD_NAME);
    DrawOldNamePrompt();
    rollTimer = 0;
  }
  lastKey.store(0);
}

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
  const int shake = deathTimer > 1.5f ? 0 : random.Mod(6);
  FillScreen();
  DrawPlain(shake, 64, character.level > 4 ? "ANOTHER MIGHTY ADVENTURER" : "ANOTHER NOT SO MIGHTY ADVENTURER");
  DrawPlain(shake, 80, "BITES THE DUST!");
  if (deathTimer > 1.5f) {
    menuStep.store(MENU_TRY_AGAIN);
    DrawPlain(0, 128, "DO YOU WANT TO TRY AGAIN?");
  }
}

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
  FillScreen();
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
  const struct {
    const char* format;
    int stat;
  } rows[6] = {{"STR %d", 0}, {"INT %d", 2}, {"WIS %d", 4}, {"CON %d", 1}, {"DEX %d", 3}, {"CHR %d", 5}};
  for (int i = 0; i < 6; ++i) {
    std::snprintf(line, sizeof line, rows[i].format, rolledStats[rows[i].stat]);
    DrawPlain(0, 16 * (i + 1), line);
  }
}

void CDungeonApp::StepStatRoll(uint32_t key) {
  rollTimer += frameTime;
  if (key == KEY_RETURN) {
    nameEntry.clear();
    DrawNewNamePrompt();
    menuStep.store(MENU_NEW_NAME);
  } else if (rollTimer > 6.0f && !options.holdStatRoll) {
    rollTimer = 0;
    RollStats();
  } else if (key != 0) {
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
    character.hitPoints = character.hitPointsMax = rolledStats[1];
    character.spellUnits = character.spellUnitsMax = 1;
    character.strength = rolledStats[0];
    character.constitution = rolledStats[1];
    character.intelligence = rolledStats[2];
    character.dexterity = rolledStats[3];
    character.wisdom = rolledStats[4];
    character.charisma = rolledStats[5];
    DescendAndPlay();
  }
  lastKey.store(0);
}

void CDungeonApp::DrawOldNamePrompt() {
  char line[256];
  const CRect band{0, 256, 640, 286};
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
      DescendAndPlay();
    } else {
      DrawPlain(0, 272, "CANNOT READ THIS CHARACTER FROM DISK");
      Flip();
      PauseMs(2500);
      menuStep.store(MENU_TITLE);
    }
  }
  lastKey.store(0);
}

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

void CDungeonApp::DescendAndPlay() {
  DrawPlain(0, 16, "YOU ARE NOW DESCENDING INTO THE");
  DrawPlain(0, 32, "DEPTHS OF THE MIRKHOLME DUNGEON...");
  screen.DrawText(0, 80, "BEWARE....", game.View().ScreenFonts().invert);
  Flip();
  PauseMs(1200);
  Flip();
  PauseMs(1200);
  flowPhase.store(PHASE_PLAY);
  deepestLevel = character.posZ;
  game.ResetView();
  game.RedrawAll(0, character.posX, character.posY, character.posZ);
  game.View().ClearMessages();
  game.EnterCell(character.posX, character.posY, character.posZ);
}
