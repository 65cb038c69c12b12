#pragma once
// The game application: owns the dungeon game and the character for the whole
// run, loads the title picture, music and gong, and runs the top-level flow in
// its frame step: title menu, stat roll, name entries, play, the teleport
// sparkle, the death screen and the try-again question.
//
// Threads: OnKeyDown runs on the window thread and only queues the key; the
// frame thread hands queued keys to MapKey at its two kinds of wait: right
// before each frame step (the keys that came during the frame wait) and
// inside PauseMs (a key that comes during a pause is handed over the moment
// it comes, and the pause waits on to its end). With type_ahead or
// skip_pauses a key that comes in a pause is kept instead and handed over at
// the following frame waits; with skip_pauses it also ends the pause. So the
// game sees a key only at points that a recording can name, and a replay on
// virtual time takes exactly the path of the run it replays. lastKey,
// FlowPhase and the character's command flags stay atomic: the shell and
// tests read them.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "flow/flow_phase.h"
#include "flow/pad_choices.h"
#include "flow/settings.h"
#include "flow/settings_page.h"
#include "play/dungeon_game.h"
#include "play/play_flow.h"
#include "play/play_options.h"
#include "replay/recorder.h"
#include "rules/character.h"
#include "rules/known_cells.h"
#include "rules/random.h"
#include "shell/answers.h"
#include "shell/app_shell.h"
#include "shell/sound_kit.h"

// Where a replay's keys come from: PauseMs asks it instead of waiting.
class IKeyScript {
 public:
  virtual ~IKeyScript() = default;
  // Pause number `pause` (counted from 1 over the run) of `ms` milliseconds:
  // hands the keys recorded in this pause to MapKey, each at its tick, and
  // leaves the clock at the pause's end. Returns how long the pause held:
  // `ms`, or less where the recorded run's pause was ended by a key.
  virtual uint32_t Pause(uint32_t pause, uint32_t ms) = 0;
  // The game saved the character: whether the save counts as written (the
  // recorded outcome; `written` where the recording has none).
  virtual bool SaveOutcome(bool written) = 0;
  // The player changed a setting on the settings page ("name = value"):
  // whether the settings file took it, as recorded.
  virtual bool SettingOutcome(const std::string& line, bool written) = 0;
};

// The configuration the game runs with; `displayFlags` 0x12 presents full
// screen, 0x10 in a window.
AppConfig GameConfig(uint32_t displayFlags = 0x10);

class CDungeonApp : public CAppShell, public IPlayFlow {
 public:
  CDungeonApp(const AppConfig& config, IWindowHost& host, IClock& clock, ISoundBackend& soundBackend,
              std::string saveFolder = "SAVE");
  ~CDungeonApp() override;

  // --- Shell hooks ---
  // Under Run: the title picture and the fonts are read while the display
  // opens, on a thread of their own.
  void OnWindowCreated() override;
  // Sound set-up (21 tries), music, gong, title picture, the game's media,
  // the seed; E_FAIL without the title or a font. Under Run the sounds and
  // the pictures of play load during the start-up sleep and are there by
  // the first frame step; called alone, it returns with everything loaded.
  int32_t InitInstance(CDisplay& display, uint32_t instance) override;
  // 0, or 1 when the player has declined to try again.
  int32_t StepFrame(CSurface& target, uint32_t flags) override;
  // Queues the key for the frame thread (see the top of this file).
  int32_t OnKeyDown(uint32_t key, const KeyList& keyList) override;
  // Notes suspend and resume in the recording. With save_on_close a close
  // of the window is queued for the frame thread like a key
  // (KEY_CLOSE_REQUEST), a minimised game woken for it, instead of ending
  // the frame thread at once.
  int64_t WindowProc(IWindowHost* window, uint32_t message, uint64_t wParam, int64_t lParam) override;
  int32_t OnKeyUp(uint32_t, const KeyList&) override { return 0; }
  int32_t OnMouseDown(int, int) override { return 0; }
  int32_t OnMouseUp(int, int) override { return 0; }
  int32_t OnMouseMove(int, int) override { return 0; }
  // The map of a hero still in play is written before the program ends.
  int32_t OnShutdown() override;

  // --- What play tells the flow (play/play_flow.h) ---
  void PauseMs(uint32_t ms) override;
  void Flip() override;
  bool InPlay() const override { return flowPhase.load() == PHASE_PLAY; }
  void SparkleBegins() override { flowPhase.store(PHASE_TELEPORT); }
  // The record of the fallen is told, then the death screen.
  void HeroDied(const HeroEnd& end) override;
  void LeaveForTitle() override;
  bool SaveCharacter() override;
  void PlayGong() override;

  int32_t GetFlowPhase() const { return flowPhase.load(); }
  void SetFlowPhase(int32_t phase) { flowPhase.store(phase); }
  void SetMenuStep(uint32_t step) { menuStep.store(step); }
  uint32_t GetMenuStep() const { return menuStep.load(); }
  // Play has ended in death: PHASE_MENU, the death screen, its timer at 0.
  void EnterDeathScreen();
  // Appends the hero to the record of the fallen, when there is one.
  void HeroFell(const HeroEnd& end);
  const PlayOptions& Options() const { return options; }
  // The key mapping: the last key, and in play one command flag.
  void MapKey(uint32_t key);
  CRandom& Random() { return random; }
  CSoundKit& Sound() { return sound; }
  // The picture the game draws into, from construction on; it is the
  // display's back buffer too, so a flip shows it as it is.
  CSurface& Screen() { return screen; }
  CCharacter& Character() { return character; }
  const std::string& SaveFolder() const { return saveFolder; }
  // Where the MEDIA folder is (media_folder.h); "MEDIA" of the working
  // folder unless told. Set before Run.
  void SetMediaFolder(const std::string& folder) { mediaFolder = folder; }
  // A run that shows and plays nothing needs no media: what is missing
  // goes unnamed (CGameView::NameMediaProblems). Set before Run.
  void NameMediaProblems(bool name) { game.View().NameMediaProblems(name); }

  // The settings of this run, before Run: the modern-play ones take effect,
  // the loudness too, and all but the keys are written into the recording;
  // the keys the player chose stand for the game's own from the first key
  // on. The settings page changes them later, each change recorded where it
  // is made.
  void UseSettings(const Settings& settings);
  const Settings& SettingsInForce() const { return settings; }
  const CKeyBindings& Bindings() const { return bindings; }
  // Changes made on the settings page are written into the settings file at
  // `path` at once; without it they are in force but written nowhere (tests,
  // replays).
  void KeepSettingsIn(const std::string& path) { settingsPath = path; }
  CSettingsPage& SettingsPage() { return settingsPage; }
  // Each hero's end is appended to the record of the fallen at `path`
  // (fallen.txt of the data folder); without it nothing is written, so tests
  // and replays never touch the player's.
  void RecordFallenTo(const std::string& path) { fallenPath = path; }
  // The deepest dungeon level the hero of this game has stood on.
  int32_t DeepestLevel() const { return deepestLevel; }

  // --- Recording and replay ---
  // Records this run into <save folder>/RECORDINGS from InitInstance on;
  // call before Run. `program` names the program in the header.
  void RecordRun(const std::string& program);
  // Records into exactly `path` instead (tests).
  void RecordRunTo(const std::string& path, const std::string& program);
  // Writes the final state and closes the recording; after Run, when no
  // thread steps the game any more. The destructor does it too.
  void FinishRecording();
  CRecorder& Recorder() { return recorder; }
  // Seeds the generator after InitInstance (tests, replays); a recording
  // not yet begun takes this seed.
  void Reseed(uint32_t seed);
  // A seed the player fixed (--seed): the generator starts from it instead
  // of the clock, and is seeded with it again where each game's path begins,
  // when the stats are first rolled and when play starts. The title trembles
  // and the death screen shakes by the generator every frame, so without
  // that a loaded machine, spending more frames before a key, would take
  // another path. For the same reason the stats then change only when a key
  // rolls them, not by themselves every 6 s. Recorded, so that a replay does
  // the same. Set before Run.
  void FixSeed(uint32_t seed) { fixedSeed = seed; }
  std::optional<uint32_t> FixedSeed() const { return fixedSeed; }
  // Hands the next queued key to MapKey now, as the frame thread does right
  // before a frame step (the headless harness calls it after each key).
  void HandOverKeys();
  // Replays: keys come from `script`, not from the queue. Null: live again.
  void SetKeyScript(IKeyScript* keyScript) { script = keyScript; }
  // Pauses made so far.
  uint32_t Pauses() const { return pauseCount; }

  // With save_on_close: a close of the window waits for the moment F1 would
  // be taken (no question open, or the inn's), the hero is saved there and
  // the game ends; a save that fails says so and play goes on.
  bool CloseWaits() const { return closeWanted; }

  // --- Pages over play (dungeon_app_pages.cpp) ---
  // Shown on a key that sets no command flag, with no question open; each
  // takes every key for itself and holds the idle timer. None changes a
  // rule, so a run plays the same whatever was looked at.
  enum class PlayPage : uint8_t { None, Log, Map };
  PlayPage ShownPage() const { return page; }
  // The message log's first row on its page.
  int32_t LogTop() const { return logTop; }
  // With automap: the cells the hero of this game has seen (empty off).
  const CKnownCells& KnownCells() const { return knownCells; }
  // The question open now, with what its answers depend on: the menu
  // step's, play's pending prompt, or none (shell/answers.h).
  QuestionState OpenQuestion() const;
  // The answers last handed to the window host (OfferAnswers).
  const AnswerSet& OfferedAnswers() const { return offeredAnswers; }
  // The pad's choices (flow/pad_choices.h), and whether they are shown
  // beside the picture: while a host says a pad is there and wants them.
  const CPadChoices& PadChoices() const { return padChoices; }
  bool PadPanelShown() const { return padPanelShown; }

  CDungeonGame& Game() { return game; }
  uint32_t LastKey() const { return lastKey.load(); }
  // The frame time the last frame step handed on.
  float FrameTime() const { return frameTime; }
  uint64_t Flips() const { return flips; }

  // --- Flow fields (frame thread) ---
  CSurface titleImage;
  uint8_t musicPlaying = 0;
  int musicSample = -1;
  int musicChannel = -1;
  int gongSample = -1;
  uint8_t blinkOn = 0;
  float blinkTimer = 0;
  // STR, CON, INT, DEX, WIS, CHR.
  int32_t rolledStats[6]{};
  float rollTimer = 0;
  std::string nameEntry;
  float deathTimer = 0;

 private:
  void StepPlay();
  // The close that waited, taken where it may be: true when it ended the frame.
  bool TakeWaitingClose();
  // The frame of a page over play: the key opens one, moves it or leaves it
  // (used up either way). True when a page took the frame.
  bool StepPage(uint32_t key);
  void ScrollLog(int32_t rows);
  void LeavePage();
  // A hero enters play: with automap its map, read from beside the character
  // (`stored`) or begun empty (a new hero), and the view marks what it shows.
  void BeginMap(bool stored);
  // With automap, the map written beside the character when it holds cells
  // the file has not; a failure is said on standard error, play goes on.
  void StoreMap();
  // Page Up and Page Down mean something only on the message log: anywhere
  // else they are dropped before the game sees them.
  bool DropsKey(uint32_t key) const;
  void StepTitle(uint32_t key);
  void StepStatRoll(uint32_t key);
  void StepNewName(uint32_t key);
  void StepOldName(uint32_t key);
  void StepDeath();
  int32_t StepTryAgain(uint32_t key);
  void OpenSettings();
  void StepSettings(uint32_t key);
  // Row `row` was changed on the settings page: written into the file,
  // recorded, and in force from the next step (`before`: the settings as
  // they were).
  void ChangeSetting(const Settings& before, size_t row);
  // The settings in force: the modern-play ones, the keys, the loudness.
  void TakeSettings();
  void DrawSettings();

  void RollStats();
  void DrawNewNamePrompt();
  void DrawOldNamePrompt();
  // The title picture with the menu lines and the chosen answer, held.
  void ShowTitleChoice(const char* thirdLine, uint32_t holdMs);
  // Both paths into play.
  void DescendAndPlay();
  void DrawPlain(int x, int y, const char* text);
  void FillScreen();
  void UpdateFrameTime(uint32_t now);
  int LoadSample(const char* path, int mode);
  // What the title screen shows: its picture and the fonts; true when the
  // title could be read.
  bool LoadTitleScreen();
  // The music, the gong and the view's sounds, in that order.
  void LoadSounds();
  // The view's other pictures, the help picture's key lines as the player
  // chose the keys.
  void LoadPlayPictures();
  // Waits for the loading threads that are still at work.
  void FinishLoading();
  // Hands the next key to MapKey at the frame wait: one kept from a pause,
  // else the first queued one.
  void DeliverAtFrameWait(uint32_t tick);
  // Takes the queued keys in pause number `pause`: handed over at once, or
  // kept for the frame waits (type_ahead, skip_pauses). True when any came.
  bool TakePauseKeys(uint32_t pause, uint32_t tick);
  // The oldest key from the window thread; false when none waits.
  bool PopQueuedKey(uint32_t& key);
  // The key the game reads for one from the window thread: a chosen one as
  // it is, a pressed one through the bindings, in the open question.
  uint32_t GameKeyOf(uint32_t key) const;
  // The pause on the real clock; how long it held.
  uint32_t WaitInPause(uint32_t pause, uint32_t ms);
  // Reads the character file the way ReadCharacterFile does, noting its
  // bytes in the recording, so that a replay reads the same.
  bool ReadStoredCharacter();
  // The name prompts' editing: a name key added, or the last character taken
  // back (key 8). True when the name changed.
  bool EditNameEntry(uint32_t key);
  // A fresh character under the typed name.
  void StartCharacterAsTyped();
  // Hands the open question's answers to the window host (and the pad's
  // choices) when they changed.
  void OfferAnswers();
  // The pad's panel beside the picture while a pad is there: drawn anew
  // when its choices changed, and shown at once when `flip` (a choice moved
  // while a picture is held).
  void ShowPadPanel(bool flip);
  // A key was handed to the game: the pad's choices of the question it
  // answers are taken off the panel until the step ends.
  void KeyReachedQuestion();

  CSoundKit sound;
  CRandom random;
  std::optional<uint32_t> fixedSeed;
  // The generator's state before the stats on the screen were rolled.
  uint32_t rollFrom = 0;
  std::string saveFolder;
  std::string mediaFolder = kMediaFolder;
  CSurface screen;
  std::atomic<int32_t> flowPhase{PHASE_MENU};
  std::atomic<uint32_t> menuStep{MENU_TITLE};
  std::atomic<uint32_t> lastKey{0};
  uint32_t frameClock = 0;
  uint32_t pausedMs = 0;
  float frameTime = 0;
  uint64_t flips = 0;
  bool initialized = false;
  // Loading beside the start-up (OnWindowCreated): the title screen from
  // the window's creation to InitInstance, the rest from InitInstance to the
  // first frame step.
  bool loadAlongside = false;
  bool titleLoaded = false;
  std::thread titleLoader;
  std::thread mediaLoader;
  // Keys from the window thread, waiting for the frame thread.
  std::mutex keyMutex;
  std::deque<uint32_t> keyQueue;
  CAutoResetEvent keyArrived;
  // Keys of past pauses waiting for the frame waits (frame thread only).
  std::deque<uint32_t> keptKeys;
  PlayOptions options;
  Settings settings;
  std::string settingsPath;
  CSettingsPage settingsPage;
  CKeyBindings bindings;
  std::string fallenPath;
  int32_t deepestLevel = 0;
  IKeyScript* script = nullptr;
  uint32_t pauseCount = 0;
  AnswerSet offeredAnswers;
  CPadChoices padChoices;
  CSurface padPanel;
  bool padPanelShown = false;
  // Set by the window thread (MSG_PAD_COUNT), read by the frame thread.
  std::atomic<bool> padPanelWanted{false};
  CRecorder recorder;
  std::string recordProgram;
  std::string recordPath;
  bool recordWanted = false;
  PlayPage page = PlayPage::None;
  int32_t logTop = 0;
  // The picture the log covers, given back when it leaves.
  CSurface pictureUnderLog;
  CKnownCells knownCells;
  bool closeWanted = false;
  // save_on_close for the window thread, which must not read `options`.
  std::atomic<bool> closeSaves{false};
  // Shown on the map page while the hero's old map could not be read.
  std::string mapNote;
  CCharacter character;
  CDungeonGame game;
};
