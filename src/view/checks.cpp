// The death and level checks, drawn through this view.

#include "rules/character.h"
#include "rules/death_checks.h"
#include "view/game_view.h"

class CGameView::CheckAdapter : public CCheckHost {
 public:
  CheckAdapter(CGameView& view, const HeroEnd& end) : view(view), end(end) {}
  void CheckDrawStatusPanel() override { view.DrawStatusPanel(); }
  void CheckFlip() override { view.Flip(); }
  void CheckPauseMs(uint32_t ms) override { view.PauseMs(ms); }
  void CheckClearMessages() override { view.ClearMessages(); }
  void CheckPrintLine(const char* text) override { view.PrintLine(text); }
  void CheckHideAdventurer() override {
    view.HideAdventurer();
    const CCharacter& ch = view.Character();
    view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  }
  void CheckHideSprite() override { view.HideSprite(); }
  // Virtual: the play half renews its box code and chase queue too.
  void CheckResetView() override { view.ResetView(); }
  void CheckEnterDeathScreen() override {
    view.app.HeroFell(end);
    view.app.EnterDeathScreen();
  }
  void CheckPlayGong() override { view.app.PlayGong(); }
  CRandom& CheckRandom() override { return view.app.Random(); }

 private:
  CGameView& view;
  HeroEnd end;
};

bool CGameView::CheckDeath(const char* message, bool allowRaise, DeathCause cause) {
  // Taken now: the reset on the way to the death screen forgets the monster.
  CheckAdapter host(*this, HeroEnd{cause, monster.type, monster.level});
  return ::CheckDeath(Character(), host, message, allowRaise);
}

bool CGameView::CheckLevelUp() {
  CheckAdapter host(*this, HeroEnd{});
  return ::CheckLevelUp(Character(), host);
}

bool CGameView::CheckLevelDown() {
  CheckAdapter host(*this, HeroEnd{});
  return ::CheckLevelDown(Character(), host);
}
