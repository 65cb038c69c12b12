// The death and level checks, shown through the view.

#include "rules/character.h"
#include "rules/death_checks.h"
#include "play/dungeon_game.h"

// Lets the death and level rules show their beats without knowing the game. The panel and the
// reset go through the game, not the view, because they also change hit points and play state. It
// holds only references, so each check builds one on the stack.
class CDungeonGame::CheckAdapter : public ICheckPlay {
 public:
  explicit CheckAdapter(CDungeonGame& game) : game(game), view(game.view) {}
  void CheckDrawStatusPanel() override { game.DrawStatusPanel(); }
  void CheckFlip() override { view.Flip(); }
  void CheckPauseMs(uint32_t ms) override { view.PauseMs(ms); }
  void CheckClearMessages() override { view.ClearMessages(); }
  void CheckPrintLine(const char* text) override { view.PrintLine(text); }
  void CheckHideAdventurer() override {
    view.HideAdventurer();
    const CCharacter& ch = game.character;
    // Drawn again at once, so that the cell appears without the figure.
    view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  }
  void CheckHideSprite() override { view.HideSprite(); }
  void CheckResetView() override { game.ResetView(); }
  void CheckPlayGong() override { game.flow.PlayGong(); }

 private:
  CDungeonGame& game;
  IPlayView& view;
};

bool CDungeonGame::CheckDeath(const char* message, bool allowRaise, DeathCause cause) {
  // Taken now: the reset on the way to the death screen forgets the monster.
  const HeroEnd end{cause, state.monster.type, state.monster.level};
  CheckAdapter play(*this);
  // The leading :: picks the rules function; without it the name would find this member. On false
  // the flow hears nothing and play goes on.
  if (!::CheckDeath(character, play, random, message, allowRaise)) return false;
  flow.HeroDied(end);
  return true;
}

bool CDungeonGame::CheckLevelUp() {
  CheckAdapter play(*this);
  return ::CheckLevelUp(character, play, random);
}

bool CDungeonGame::CheckLevelDown() {
  CheckAdapter play(*this);
  return ::CheckLevelDown(character, play, random);
}
