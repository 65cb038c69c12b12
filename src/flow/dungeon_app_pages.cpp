// CDungeonApp: the pages shown over play on keys the game leaves without
// meaning there: the message log (L) and, with automap, the map of where
// the hero has been (M).

#include "flow/dungeon_app.h"

#include <algorithm>

#include "shell/key_table.h"

bool CDungeonApp::DropsKey(uint32_t key) const {
  return (key == KEY_PAGE_UP || key == KEY_PAGE_DOWN) && page != PlayPage::Log;
}

bool CDungeonApp::StepPage(uint32_t key) {
  if (page == PlayPage::None) {
    // Only where a key would be a command: no question open.
    if (key == 0 || !game.NoPromptPending()) return false;
    const KeyBinding* row = BindingOfKey(key, KEY_IN_PLAY);
    if (row != nullptr && row->command == KeyCommand::Map && options.automap) {
      page = PlayPage::Map;
      game.View().DrawMapPage(knownCells, character.posX, character.posY, character.posZ, mapNote);
      return true;
    }
    if (row == nullptr || row->command != KeyCommand::MessageLog) return false;
    page = PlayPage::Log;
    pictureUnderLog = screen;
    logTop = std::max(0, game.View().LogRows() - CGameView::LogPageRows());
    game.View().DrawLogPage(logTop);
    return true;
  }
  if (key != 0 && page == PlayPage::Map) {
    // Any key: the next frame draws the view again.
    LeavePage();
  } else if (key != 0) {
    const KeyBinding* row = BindingOfKey(key, KEY_IN_LOG);
    const int32_t pageRows = CGameView::LogPageRows();
    switch (row != nullptr ? row->command : KeyCommand::EndGame) {
      case KeyCommand::North: ScrollLog(-1); break;
      case KeyCommand::South: ScrollLog(1); break;
      case KeyCommand::West:
      case KeyCommand::PageUp: ScrollLog(-pageRows); break;
      case KeyCommand::East:
      case KeyCommand::PageDown: ScrollLog(pageRows); break;
      default: LeavePage(); break;
    }
  }
  return true;
}

void CDungeonApp::ScrollLog(int32_t rows) {
  const int32_t last = std::max(0, game.View().LogRows() - CGameView::LogPageRows());
  logTop = std::clamp(logTop + rows, 0, last);
  game.View().DrawLogPage(logTop);
}

void CDungeonApp::LeavePage() {
  // The picture comes back as it was; the frames after draw play again.
  if (page == PlayPage::Log) screen.BltFast(0, 0, pictureUnderLog, nullptr, BLT_OPAQUE);
  page = PlayPage::None;
}
