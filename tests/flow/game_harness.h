#pragma once
// The whole game headless: CDungeonApp on the headless window host, virtual
// time, a silent recording sound backend and a seeded generator. Keys go in
// through OnKeyDown as from the window thread and are handed over at once, as
// the frame thread does at the end of its frame wait (between two Frame()
// calls the game is in that wait); frames run through StepFrame as the frame
// thread would; clock.duringPause may press keys in the middle of a pause.
// Nothing here starts a thread.
//
//   GameHarness h;            // started, media loaded, on the title menu
//   h.Key('S');  h.Frame();   // one key, one 25 ms frame
//   h.Message(1), h.ch(), h.game(), h.view(), h.app.GetFlowPhase(), h.Pixel(x, y)

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "files/files.h"
#include "flow/dungeon_app.h"
#include "flow/pause_key_clock.h"
#include "shell/clock.h"
#include "shell/headless_host.h"
#include "shell/sound_kit.h"

class GameHarness {
 public:
  // `saveFolder` defaults to a fresh folder under the system's temporary one.
  explicit GameHarness(uint32_t seed = 1, const std::string& saveFolder = "")
      : save(saveFolder.empty() ? FreshSaveFolder() : saveFolder),
        ownsSave(saveFolder.empty()),
        app(GameConfig(), host, clock, sound, save) {
    // Sounds "load" even where the media are missing, so their plays show.
    sound.AcceptMissingFiles(true);
    app.InitInstance(display, 1);
    app.Reseed(seed);
  }

  ~GameHarness() {
    std::error_code error;
    if (ownsSave) std::filesystem::remove_all(save, error);
  }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // A key press as the window thread delivers it.
  void Key(uint32_t key) {
    app.OnKeyDown(key, KeyList{});
    app.HandOverKeys();
  }
  // Types the characters of `text` (upper-case letters and digits are their
  // own key codes), one frame after each.
  void Type(const std::string& text) {
    for (char c : text) {
      Key(uint32_t(uint8_t(c)));
      Frame();
    }
  }
  // One frame step after `ms` of virtual time; its result.
  int Frame(uint32_t ms = 25) {
    clock.Advance(ms);
    return app.StepFrame(app.Screen(), 0);
  }
  // Steps frames until `done()` holds or `maxFrames` have run; true when it held.
  template <typename Done>
  bool FramesUntil(Done done, int maxFrames = 4000, uint32_t ms = 25) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame(ms);
    }
    return done();
  }

  // From the title: S, RET on the first roll; ends at the name entry.
  void ToNameEntry() {
    Frame();
    Key('S');
    Frame();
    Key(KEY_RETURN);
    Frame();
  }
  // From the title: S, RET on the first roll, the name, RET; ends in play.
  void NewCharacter(const std::string& name) {
    ToNameEntry();
    Type(name);
    Key(KEY_RETURN);
    Frame();
  }

  CCharacter& ch() { return app.Character(); }
  CDungeonGame& game() { return app.Game(); }
  CGameView& view() { return app.Game().View(); }
  const std::string& Message(int line) { return view().MessageText(line); }
  uint32_t Pixel(int x, int y) { return app.Screen().GetPixel(x, y); }
  bool Quit() const { return app.IsQuitRequested(); }
  int Plays(const std::string& path) const { return sound.PlayCount(path); }

  static std::string FreshSaveFolder() { return files::MakeScratchFolder("mirk-flow"); }

  CHeadlessHost host;
  CPauseKeyClock clock{1000};
  CRecordingSoundBackend sound;
  CDisplay display;  // never opened: flips go nowhere, the picture stays in Screen()
  std::string save;
  bool ownsSave;
  CDungeonApp app;
};
