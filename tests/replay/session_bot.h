#pragma once
// A scripted player for recorded sessions: the whole game headless on
// virtual time, keys chosen by a seeded chooser that looks at the question on
// the screen, some of them arriving in the middle of the game's pauses, and
// the run recorded by the game's own recorder. Used to make the golden
// recordings and the benchmark's session.
//
//   SessionPlan plan;  plan.seed = 5;  plan.name = "ODO";
//   SessionBot bot(plan, saveFolder, "out.mrec");
//   bot.Run();          // ends with the try-again "N" (or Esc on a menu)

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "flow/dungeon_app.h"
#include "flow/pause_key_clock.h"
#include "rules/prompt_state.h"
#include "rules/random.h"
#include "shell/clock.h"
#include "shell/headless_host.h"
#include "shell/sound_kit.h"

struct SessionPlan {
  uint32_t seed = 1;         // the game's generator
  uint32_t chooserSeed = 1;  // the player's choices
  // Empty: a new character of this name; else read this stored one.
  std::string name = "ODO";
  bool readStored = false;
  int framesOfPlay = 6000;   // then the player heads for the end
  int triesAgain = 1;        // "Y" this often at the try-again question
  // Keys per state are taken from these odds (out of 100 frames).
  int keyOdds = 30;
  // The player's settings for the run.
  Settings settings;
  // Now and then the message log or the map is opened (and paged) in play.
  bool pages = false;
  // The window's close box at this frame of the run (-1: never).
  int closeAtFrame = -1;
};

// What a session went through, for its description.
struct SessionCoverage {
  std::set<int32_t> prompts;
  std::set<uint32_t> menus;
  bool teleport = false;
  bool inn = false;
  int deaths = 0;
  int32_t deepest = 0;
  int pauseKeys = 0;
  int frames = 0;
};

class SessionBot {
 public:
  // As a recording path: record into the save folder, as the programs do.
  static constexpr const char* kIntoSaveFolder = "<save folder>";

  SessionBot(const SessionPlan& sessionPlan, const std::string& saveFolder, const std::string& recordPath)
      : plan(sessionPlan), app(GameConfig(), host, clock, sound, saveFolder) {
    sound.AcceptMissingFiles(true);
    app.UseSettings(plan.settings);
    if (recordPath == kIntoSaveFolder) {
      app.RecordRun("session-bot");
    } else if (!recordPath.empty()) {
      app.RecordRunTo(recordPath, "session-bot");
    }
    app.InitInstance(display, 1);
    app.Reseed(plan.seed);
    chooser.Seed(plan.chooserSeed);
    clock.duringPause = [this] {
      if (ending || app.GetFlowPhase() != PHASE_PLAY || chooser.Mod(8) != 0) return false;
      const uint32_t key = ChooseKey();
      if (key == 0) return false;
      Press(key);
      ++coverage.pauseKeys;
      return true;
    };
  }

  // Plays to the end; false when the game stuck or the frame budget ran out.
  bool Run(int maxFrames = 200000) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (app.IsQuitRequested()) return true;
      if (frame >= plan.framesOfPlay) ending = true;
      if (frame == plan.closeAtFrame) app.WindowProc(&host, MSG_SYSCOMMAND, SC_CLOSE, 0);
      if (chooser.Mod(100) < plan.keyOdds || Waiting()) {
        const uint32_t key = ChooseKey();
        if (key != 0) Press(key);
      }
      clock.Advance(FrameGap());
      ++coverage.frames;
      if (app.StepFrame(app.Screen(), 0) != 0) return true;
      Note();
    }
    return false;
  }

  CDungeonApp& App() { return app; }
  const SessionCoverage& Coverage() const { return coverage; }

 private:
  void Press(uint32_t key) { app.OnKeyDown(key, KeyList{}); }

  // Mostly even frames; now and then a late one or a long stall, so the
  // idle stay, the stat re-roll and the death screen's timer all run.
  uint32_t FrameGap() {
    static const uint32_t gaps[] = {24, 26, 0, 300, 1600, 5500};
    if (chooser.Mod(20) != 0) return 25;
    return gaps[chooser.Mod(int(std::size(gaps)))];
  }

  // A menu step that wants an answer now.
  bool Waiting() const {
    const uint32_t step = app.GetMenuStep();
    return app.GetFlowPhase() == PHASE_MENU &&
           (step == MENU_TRY_AGAIN || step == MENU_NEW_NAME || step == MENU_OLD_NAME);
  }

  uint32_t Pick(std::initializer_list<uint32_t> keys) {
    const std::vector<uint32_t> list(keys);
    return list[size_t(chooser.Mod(int(list.size())))];
  }

  uint32_t ChooseKey() {
    const int32_t phase = app.GetFlowPhase();
    if (phase == PHASE_TELEPORT) return chooser.Mod(4) == 0 ? Pick({'W', 'S', KEY_RETURN}) : 0;
    if (phase == PHASE_MENU) return MenuKey();
    return PlayKey(app.Game().PromptState());
  }

  uint32_t MenuKey() {
    switch (app.GetMenuStep()) {
      case MENU_TITLE:
        if (ending) return KEY_ESCAPE;
        return plan.readStored && !readOnce ? 'R' : 'S';
      case MENU_STAT_ROLL:
        return chooser.Mod(3) == 0 ? Pick({'Q', KEY_SPACE, 'B'}) : KEY_RETURN;
      case MENU_NEW_NAME:
      case MENU_OLD_NAME:
        return NameKey();
      case MENU_DEATH:
        return 0;
      case MENU_TRY_AGAIN:
        if (!ending && coverage.deaths <= plan.triesAgain) return 'Y';
        return 'N';
      default:
        return 0;
    }
  }

  uint32_t PlayKey(int32_t prompt) {
    switch (prompt) {
      case PS_NONE:
        if (ending) return 'Q';
        if (plan.pages && chooser.Mod(3) == 0) return Pick({'L', 'M', KEY_PAGE_UP, KEY_PAGE_DOWN});
        if (chooser.Mod(12) == 0) return Pick({'S', 'H', 'C', KEY_F1, KEY_F2, KEY_F3, KEY_F4, 'C', 'C', 'Q'});
        return Pick({'W', 'A', 'X', 'D', KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, 'W', 'D'});
      case PS_FIGHT_MENU:
        if (ending) return 'F';
        return Pick({'F', 'F', 'F', 'F', 'E', 'E', 'C', 'W'});
      case PS_MONSTER_SLEEPING:
      case PS_MONSTER_WEBBED:
      case PS_MONSTER_CHARMED:
      case PS_MONSTER_HELD:
        return Pick({'F', 'E', 'C', 'W', KEY_RETURN});
      case PS_APPROACH:
        return Pick({'F', 'E', 'C', 'W', KEY_RETURN, 'Y', 'N'});
      case PS_BOX:
        return chooser.Mod(2) == 0 ? 'P' : FeatureKey();
      case PS_BOX_BUTTON:
        return Pick({'R', 'G', 'Y', 'B', KEY_RETURN});
      case PS_TREASURE:
      case PS_CHEST:
      case PS_ITEM:
      case PS_ALTAR:
      case PS_FOUNTAIN:
      case PS_CUBE:
      case PS_THRONE:
        return chooser.Mod(2) == 0 ? KEY_RETURN : FeatureKey();
      case PS_STAIRS:
        return Pick({'U', 'D', 'Y', 'N', KEY_RETURN});
      case PS_PIT:
        return Pick({'Y', 'N', KEY_RETURN, 'N', 'N', 'N'});
      case PS_INN:
        return Pick({KEY_RETURN, 'I', 'R', 'S', KEY_RETURN});
      case PS_SPELL_LEVEL:
      case PS_SPELL_NUMBER:
        return Pick({'1', '2', '3', '4', '5', '6', '1', '2', KEY_RETURN, KEY_BACKSPACE});
      case PS_CUBE_NUMBER:
      case PS_ALTAR_DONATE:
      case PS_ALTAR_GOLD:
        return Pick({'1', '2', '3', '4', '0', '5', KEY_RETURN, KEY_RETURN, KEY_BACKSPACE});
      case PS_TELEPORT_NORTH:
      case PS_TELEPORT_EAST:
      case PS_TELEPORT_UP:
        return Pick({'1', '2', '0', '5', KEY_ADD, KEY_SUBTRACT, KEY_OEM_PLUS, KEY_OEM_MINUS, KEY_RETURN, KEY_RETURN,
                     KEY_BACKSPACE});
      case PS_SPELL_DIRECTION:
        return Pick({'W', 'A', 'X', 'D', KEY_UP, KEY_RETURN});
      case PS_QUIT_CONFIRM:
        return ending ? 'Y' : Pick({'Y', 'N', 'N', 'N'});
      case PS_SAVE_CONFIRM:
        return Pick({'Y', 'N', 'N', 'N', 'N', 'N'});
      case PS_HELP:
      case PS_SPELL_LIST:
        return Pick({KEY_RETURN, 'X', KEY_SPACE});
      default:
        return FeatureKey();
    }
  }

  // The answer letters of the features and objects, and a few others.
  uint32_t FeatureKey() {
    return Pick({KEY_RETURN, 'W', 'A', 'D', 'X', 'P', 'P', 'S', 'R', 'I', 'G', 'Y', 'B', 'N', 'F', 'E', '1', '2', '5',
                 '0', KEY_BACKSPACE, KEY_SPACE});
  }

  // The name, with one slip put right by backspace when it is a new one;
  // then RET.
  uint32_t NameKey() {
    if (nameKeys.empty()) {
      const bool fresh = app.GetMenuStep() == MENU_NEW_NAME;
      for (size_t i = 0; i < plan.name.size(); ++i) {
        nameKeys.push_back(uint32_t(uint8_t(plan.name[i])));
        if (fresh && i == 0) {
          nameKeys.push_back('K');
          nameKeys.push_back(KEY_BACKSPACE);
        }
      }
      nameKeys.push_back(KEY_RETURN);
      if (!fresh) readOnce = true;
    }
    const uint32_t key = nameKeys.front();
    nameKeys.erase(nameKeys.begin());
    return key;
  }

  void Note() {
    const int32_t phase = app.GetFlowPhase();
    if (phase == PHASE_PLAY) coverage.prompts.insert(app.Game().PromptState());
    if (phase == PHASE_MENU) {
      const uint32_t step = app.GetMenuStep();
      if (step == MENU_DEATH && lastMenu != MENU_DEATH) ++coverage.deaths;
      coverage.menus.insert(step);
      lastMenu = step;
    } else {
      lastMenu = 99;
    }
    if (phase == PHASE_TELEPORT) coverage.teleport = true;
    if (app.Game().PromptState() == PS_INN) coverage.inn = true;
    if (app.Character().posZ > coverage.deepest) coverage.deepest = app.Character().posZ;
  }

  SessionPlan plan;
  CHeadlessHost host;
  CPauseKeyClock clock{1000};
  CRecordingSoundBackend sound;
  CDisplay display;
  CDungeonApp app;
  CRandom chooser;
  SessionCoverage coverage;
  bool ending = false;
  bool readOnce = false;
  std::vector<uint32_t> nameKeys;
  uint32_t lastMenu = 99;
};
