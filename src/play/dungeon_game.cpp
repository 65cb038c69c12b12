// The play object, its reset, and the beats that play adds to the view's:
// the panel that keeps hit points at 0, the closing beat of an answer.

#include "play/dungeon_game.h"

#include "rules/character.h"

CDungeonGame::CDungeonGame(IPlayFlow& flow, CCharacter& character, CRandom& random, CSoundKit& sound,
                           CSurface& screen, const PlayOptions& options)
    : flow(flow),
      character(character),
      random(random),
      sound(sound),
      options(options),
      picture(screen, sound, character, state, flow) {
  NewBoxCode();
}

void CDungeonGame::ResetView() {
  NewBoxCode();
  ClearChaseQueue();
  state.monster.type = -1;
  state.prompt.state = PS_NONE;
  view.ResetMessages();
}

void CDungeonGame::RedrawAll(float frameTime, int32_t x, int32_t y, int32_t z) {
  view.DrawView(frameTime, x, y, z);
  view.ClearMessages();
  view.PrintLine("->");
  DrawStatusPanel();
}

void CDungeonGame::DrawStatusPanel() {
  // Hit points below 0 are shown, and kept, as 0.
  if (character.hitPoints < 0) character.hitPoints = 0;
  view.DrawStatusPanel();
}

void CDungeonGame::EndPrompt() {
  view.FlipPause(1500);
  view.ClearMessages();
  view.PrintLine("->");
  character.ClearCommandFlags();
}

void CDungeonGame::StartTeleportEffect(int32_t x, int32_t y, int32_t z) {
  view.StartTeleportEffect(x, y, z);
  flow.SparkleBegins();
}
