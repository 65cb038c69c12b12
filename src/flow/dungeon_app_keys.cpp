// CDungeonApp: the keys, from the window thread's queue to MapKey (see the
// top of dungeon_app.h for when a key is handed over).

#include "flow/dungeon_app.h"

#include <mutex>

#include "shell/key_table.h"
#include "shell/pad.h"

// The play's commands are its flags, in the same order.
static_assert(int(KeyCommand::North) == CMD_NORTH && int(KeyCommand::South) == CMD_SOUTH &&
              int(KeyCommand::East) == CMD_EAST && int(KeyCommand::West) == CMD_WEST &&
              int(KeyCommand::Stay) == CMD_STAY && int(KeyCommand::StrengthPotion) == CMD_F4 &&
              int(KeyCommand::HealingPotion) == CMD_F3 && int(KeyCommand::RescueScroll) == CMD_F2 &&
              int(KeyCommand::Cast) == CMD_CAST && int(KeyCommand::Quit) == CMD_QUIT &&
              int(KeyCommand::Help) == CMD_HELP && int(KeyCommand::Save) == CMD_F1 &&
              kPlayFlagCommands == CMD_COUNT);

// --- Keys ---

int32_t CDungeonApp::OnKeyDown(uint32_t key, const KeyList&) {
  {
    std::lock_guard<std::mutex> lock(keyMutex);
    keyQueue.push_back(key);
  }
  keyArrived.Set();
  return 0;
}

uint32_t CDungeonApp::GameKeyOf(uint32_t key) const {
  // The key the settings page asks for is the key pressed: it is recorded
  // so, and a replay gives the page the same key whatever its bindings. A
  // pad's or the touch screen's choice has no key to give: it leaves the
  // keys as they were, as Esc does.
  if (flowPhase.load() == PHASE_MENU && menuStep.load() == MENU_SETTINGS && settingsPage.AskingForKey())
    return (key & KEY_CHOSEN) ? uint32_t(KEY_ESCAPE) : key;
  if (key & KEY_CHOSEN) return key & ~KEY_CHOSEN;
  return bindings.GameKey(OpenQuestion().question, key);
}

void CDungeonApp::DeliverAtFrameWait(uint32_t tick) {
  // The game holds one key at a time. At the frame wait only one is handed
  // over, the next ones wait for the following steps, so that letters typed
  // faster than the frame rate all reach the name entry. Keys kept from a
  // pause came before any still queued. Typed ahead, keys wait out the
  // teleport sparkle too, unless a key is to end it.
  if (options.typeAhead && !options.skipPauses && flowPhase.load() == PHASE_TELEPORT) return;
  uint32_t key = 0;
  do {
    if (!keptKeys.empty()) {
      key = keptKeys.front();
      keptKeys.pop_front();
    } else if (!PopQueuedKey(key)) {
      return;
    }
    key = GameKeyOf(key);
  } while (DropsKey(key));
  recorder.Key(tick, key);
  MapKey(key);
  KeyReachedQuestion();
}

bool CDungeonApp::TakePauseKeys(uint32_t pause, uint32_t tick) {
  bool came = false;
  uint32_t key = 0;
  while (PopQueuedKey(key)) {
    // No page is open in a pause: Page Up and Page Down go unseen.
    if (DropsKey(GameKeyOf(key))) continue;
    if (key == KEY_CLOSE_REQUEST) {
      // Taken at once, never kept nor ending the pause: it only waits.
      recorder.PauseKey(pause, tick, key);
      MapKey(key);
      continue;
    }
    came = true;
    if (options.typeAhead) {
      keptKeys.push_back(key);
    } else if (options.skipPauses) {
      // The key that ends the pause is the next input; as in the game as
      // written, a later key of the same step replaces it.
      keptKeys.assign(1, key);
    } else {
      // As if the player pressed it right here.
      key = GameKeyOf(key);
      recorder.PauseKey(pause, tick, key);
      MapKey(key);
      KeyReachedQuestion();
    }
  }
  return came;
}

bool CDungeonApp::PopQueuedKey(uint32_t& key) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(keyMutex);
      if (keyQueue.empty()) return false;
      key = keyQueue.front();
      keyQueue.pop_front();
    }
    if (!(key & KEY_PAD_PRESS)) return true;
    // A pad's press: the key of what it chose among the answers shown, or
    // only another choice lit (no key: the next one in the queue is taken).
    const uint32_t chosen = padChoices.Press(PadButton(key & 0xFF));
    if (chosen != 0) {
      key = chosen | KEY_CHOSEN;
      return true;
    }
    ShowPadPanel(true);
  }
}

void CDungeonApp::KeyReachedQuestion() {
  if (!padPanelShown) return;
  padChoices.Spend();
  ShowPadPanel(false);
}

void CDungeonApp::HandOverKeys() { DeliverAtFrameWait(clock.NowMs()); }

int64_t CDungeonApp::WindowProc(IWindowHost* window, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (message == MSG_SYSCOMMAND && (uint32_t(wParam) & 0xFFF0) == SC_CLOSE && closeSaves.load()) {
    // The frame thread decides, where the hero is: it must run to save him.
    if (!IsActive()) WindowProc(window, MSG_ACTIVATE, 1, 0);
    OnKeyDown(KEY_CLOSE_REQUEST, KeyList{});
    return 0;
  }
  switch (message) {
    case MSG_CHOSEN_KEY:
      // A choice of the touch screen: the game's own key, past the bindings.
      return OnKeyDown((uint32_t(wParam) & 0xFFFF) | KEY_CHOSEN, KeyList{});
    case MSG_PAD_BUTTON:
      // Queued with the keys, in order; the frame thread reads it against
      // the choices it shows.
      if (wParam < uint64_t(kPadButtons)) OnKeyDown(uint32_t(wParam) | KEY_PAD_PRESS, KeyList{});
      return 0;
    case MSG_PAD_COUNT:
      padPanelWanted.store(wParam > 0 && (lParam & 1) != 0);
      return 0;
    default:
      break;
  }
  const bool wasActive = IsActive();
  const int64_t result = CAppShell::WindowProc(window, message, wParam, lParam);
  const bool nowActive = IsActive();
  if (wasActive && !nowActive) recorder.Suspend(clock.NowMs());
  if (!wasActive && nowActive) recorder.Resume(clock.NowMs());
  return result;
}

void CDungeonApp::MapKey(uint32_t key) {
  if (key == KEY_CLOSE_REQUEST) {
    // Off play nothing is at stake: the close ends the game as ever.
    if (flowPhase.load() == PHASE_MENU) {
      RequestQuit();
    } else {
      closeWanted = true;
    }
    return;
  }
  lastKey.store(key);
  // With skip_pauses a key ends the sparkle, and then counts as in play.
  if (options.skipPauses && flowPhase.load() == PHASE_TELEPORT) {
    game.View().EndTeleportEffect();
    flowPhase.store(PHASE_PLAY);
  }
  const int32_t phase = flowPhase.load();
  if (phase == PHASE_MENU) {
    // On the settings page Esc goes back to the title.
    if (menuStep.load() == MENU_SETTINGS) return;
    const KeyBinding* menu = BindingOfKey(key, KEY_IN_MENUS);
    if (menu != nullptr && menu->command == KeyCommand::EndGame) RequestQuit();
    return;
  }
  // A page over play takes its keys for itself: none of them is a command.
  if (phase != PHASE_PLAY || page != PlayPage::None) return;
  const KeyBinding* row = BindingOfKey(key, KEY_IN_PLAY);
  if (row != nullptr && int(row->command) < kPlayFlagCommands) character.commandFlags[int(row->command)].store(1);
}
