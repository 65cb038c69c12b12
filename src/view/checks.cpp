// The death and level checks, drawn through this view.

#include "rules/character.h"
#include "rules/death_checks.h"
#include "view/game_view.h"

class CGameView::CheckAdapter : public CCheckHost {
 public:
  explicit CheckAdapter(CGameView& view) : view(view) {}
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
  void CheckEnterDeathScreen() override { view.app.EnterDeathScreen(); }
  void CheckPlayGong() override { view.app.PlayGong(); }
  CRandom& CheckRandom() override { return view.app.Random(); }

 private:
  CGameView& view;
};

bool CGameView::CheckDeath(const char* message, bool allowRaise) {
  CheckAdapter host(*this);
  return ::CheckDeath(Character(), host, message, allowRaise);
}

bool CGameView::CheckLevelUp() {
  CheckAdapter host(*this);
  return ::CheckLevelUp(Character(), host);
}

bool CGameView::CheckLevelDown() {
  CheckAdapter host(*this);
  return ::CheckLevelDown(Character(), host);
}
