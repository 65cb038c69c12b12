#include "flow/dungeon_app.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "flow/fallen.h"
#include "flow/open_question.h"
#include "replay/final_state.h"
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
  FinishLoading();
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

bool CDungeonApp::LoadTitleScreen() {
  const std::string titlePath = MediaFile(mediaFolder, kTitlePath);
  const bool loaded = Succeeded(titleImage.CreateSurface(titlePath.c_str()));
  if (!loaded) game.View().NoteMediaProblem(titlePath, PictureFileProblem(titlePath));
  game.View().LoadFonts(mediaFolder);
  return loaded;
}

void CDungeonApp::LoadPlayPictures() {
  game.View().LoadPictures(mediaFolder);
  if (!bindings.IsDefault()) game.View().RedrawHelpKeys(bindings);
}

void CDungeonApp::LoadSounds() {
  musicSample = LoadSample(MediaFile(mediaFolder, "MEDIA/MUSIC/sound.wav").c_str(), SOUND_MODE_MUSIC);
  gongSample = LoadSample(MediaFile(mediaFolder, "MEDIA/SOUNDS/GONG/sound.wav").c_str(), SOUND_MODE_SAMPLE);
  game.View().LoadSounds(mediaFolder);
}

void CDungeonApp::FinishLoading() {
  if (titleLoader.joinable()) titleLoader.join();
  if (mediaLoader.joinable()) mediaLoader.join();
}

void CDungeonApp::OnWindowCreated() {
  if (initialized || titleLoader.joinable()) return;
  // Reading and decoding the title screen's pictures needs neither the
  // display nor the sound output: it runs while they open. (Begun earlier,
  // beside the desktop's own start of its video, it slows that more than
  // it gains.) Without a thread it runs in InitInstance, as it would anyway.
  try {
    titleLoader = std::thread([this] { titleLoaded = LoadTitleScreen(); });
    loadAlongside = true;
  } catch (const std::system_error&) {
    loadAlongside = false;
  }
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

  if (loadAlongside) {
    titleLoader.join();  // read while the display opened
  } else {
    LoadSounds();
    titleLoaded = LoadTitleScreen();
    LoadPlayPictures();
  }
  // Without the title or a font no screen of the game can be drawn.
  const std::string essential = !titleLoaded ? MediaFile(mediaFolder, kTitlePath) : game.View().MissingFont();
  if (!essential.empty()) {
    SetError(MissingMediaFileText(essential).c_str(), 0);
    return E_FAIL;
  }
  if (loadAlongside) {
    // The sounds and the pictures of play load during the start-up sleep;
    // the first frame step waits for them.
    const auto loadRest = [this] {
      LoadSounds();
      LoadPlayPictures();
    };
    try {
      mediaLoader = std::thread(loadRest);
    } catch (const std::system_error&) {
      loadRest();
    }
  }
  game.View().ShowAdventurer();
  random.Seed(fixedSeed ? *fixedSeed : clock.NowMs());
  recorder.SetOrigin(random.State(), frameClock, fixedSeed.has_value());
  return 0;
}

void CDungeonApp::Reseed(uint32_t seed) {
  random.Seed(seed);
  recorder.SetOrigin(seed, frameClock, fixedSeed.has_value());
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

// --- The screen ---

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
  StoreMap();
  EnterDeathScreen();
}

void CDungeonApp::LeaveForTitle() {
  StoreMap();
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

void CDungeonApp::UseSettings(const Settings& chosen) {
  settings = chosen;
  TakeSettings();
  recorder.SetSettings(DescribeSettings(chosen));
}

void CDungeonApp::TakeSettings() {
  options = settings.play;
  closeSaves.store(options.saveOnClose);
  bindings = settings.keys;
  sound.SetVolume(settings.mute ? 0 : settings.musicVolume, settings.mute ? 0 : settings.soundVolume);
}

bool CDungeonApp::TakeWaitingClose() {
  if (!closeWanted) return false;
  // Where F1 is taken: with no question open, and at the inn.
  if (!game.NoPromptPending() && game.PromptState() != PS_INN) return false;
  closeWanted = false;
  if (page != PlayPage::None) LeavePage();
  lastKey.store(0);
  if (game.SaveBeforeClose()) RequestQuit();
  return true;
}

void CDungeonApp::PlayGong() { sound.PlaySound(SOUND_FREE, gongSample); }

// --- The frame step ---

int32_t CDungeonApp::StepFrame(CSurface& target, uint32_t) {
  if (mediaLoader.joinable()) mediaLoader.join();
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
        case MENU_SETTINGS: StepSettings(key); break;
        default: break;
      }
      break;
    }
    default:
      break;
  }
  const int32_t phase = flowPhase.load();
  // Play ended while a close waited (a death, a save): nothing is left to lose.
  if (closeWanted && phase == PHASE_MENU) RequestQuit();
  if (phase == PHASE_PLAY || phase == PHASE_TELEPORT) deepestLevel = std::max(deepestLevel, character.posZ);
  // Keys typed ahead were meant for the play that has just ended (a death,
  // a save): they go with it, and the menus take only what comes next.
  if (options.typeAhead && phaseBefore != PHASE_MENU && phase == PHASE_MENU) {
    keptKeys.clear();
    std::lock_guard<std::mutex> lock(keyMutex);
    keyQueue.clear();
  }
  OfferAnswers();
  // The shell's back buffer is the screen itself; any other target gets a copy.
  if (&target != &screen) target.BltFast(0, 0, screen, nullptr, BLT_OPAQUE);
  return result;
}

QuestionState CDungeonApp::OpenQuestion() const {
  QuestionState open;
  switch (flowPhase.load()) {
    case PHASE_PLAY: return QuestionOfPlay(game.State(), character);
    case PHASE_MENU:
      switch (menuStep.load()) {
        case MENU_TITLE: open.question = Question::Title; break;
        case MENU_STAT_ROLL: open.question = Question::StatRoll; break;
        case MENU_NEW_NAME: open.question = Question::NewName; break;
        case MENU_OLD_NAME: open.question = Question::OldName; break;
        // A Y or N pressed while the death screen shakes is the answer as
        // soon as the question shows.
        case MENU_DEATH:
        case MENU_TRY_AGAIN: open.question = Question::TryAgain; break;
        case MENU_SETTINGS: open.question = Question::Settings; break;
        default: break;
      }
      break;
    default: break;  // the teleport sparkle asks nothing
  }
  return open;
}

void CDungeonApp::OfferAnswers() {
  const AnswerSet answers = AnswersOf(OpenQuestion());
  if (answers != offeredAnswers) {
    offeredAnswers = answers;
    host.OfferAnswers(answers);
  }
  // Every step's end: a question still open shows its choices again.
  padChoices.Offer(answers);
  ShowPadPanel(false);
}

void CDungeonApp::ShowPadPanel(bool flip) {
  if (!padPanelWanted.load()) {
    if (padPanelShown) display.SetSidePanel(nullptr);
    padPanelShown = false;
    return;
  }
  if (padPanel.GetWidth() != kPadPanelWidth) padPanel.CreateSurface(kPadPanelWidth, LOGICAL_HEIGHT);
  if (!padPanelShown || padChoices.NeedsDrawing()) {
    padChoices.Draw(padPanel, game.View().ScreenFonts().plain);
    if (flip && padPanelShown) display.Flip();
  }
  display.SetSidePanel(&padPanel);
  padPanelShown = true;
}

void CDungeonApp::StepPlay() {
  if (TakeWaitingClose()) return;
  const uint32_t key = lastKey.load();
  if (StepPage(key)) {
    lastKey.store(0);
    return;
  }
  if (key != 0) game.HandlePromptKey(key);
  lastKey.store(0);
  if (flowPhase.load() == PHASE_PLAY) {
    // Time's answer to an open question is a key like any other.
    if (const uint32_t idleKey = game.RunCommands(frameTime)) MapKey(idleKey);
  }
  if (flowPhase.load() == PHASE_PLAY) game.View().DrawView(frameTime, character.posX, character.posY, character.posZ);
}

