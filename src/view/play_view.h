#pragma once
// The picture as play sees it: the beats every rule of play uses to show
// what happens (a line in the message window, a flip and a pause, the
// panel, a sprite on the view). The game view (game_view.h) implements it;
// it reads the play state and the character, and owns only what is drawn.
//
// Every operation runs on the frame thread. Only ShowSprite, HideSprite,
// ShowInnScreen, SinkAdventurer, RiseInElevator and the beats flip or pause;
// none draws from the generator or changes the play state or the character.

#include <cstdint>

#include "rules/dungeon.h"
#include "rules/monsters.h"

// SpriteTable slots; a new monster moves the ones after its own.
enum : int32_t {
  SPRITE_FOUNTAIN = 0,                               // + FountainColors index 0..4
  SPRITE_MONSTER = 20,                               // + monster type (monsters.h)
  SPRITE_TREASURE = SPRITE_MONSTER + kMonsterTypes,  // + treasure kind 0..4
  SPRITE_STAIRS = SPRITE_TREASURE + 5,
  SPRITE_CHEST,
  SPRITE_THRONE,
  SPRITE_CUBE,
  SPRITE_ALTAR,
  SPRITE_BOX,
  SPRITE_SLOTS,
};

// The sounds of play: sample handles of the sound kit, loaded once with the
// media (a silent sample where the file is missing).
struct GameSounds {
  int32_t teleport = -1;
  int32_t throne = -1;
  int32_t grayCube = -1;
  int32_t elevator = -1;
  int32_t box = -1;
  int32_t bolt = -1;
  int32_t pit = -1;
  int32_t fire = -1;
};

class IPlayView {
 public:
  virtual ~IPlayView() = default;

  // --- The beats ---
  virtual void Flip() = 0;
  virtual void PauseMs(uint32_t ms) = 0;
  void FlipPause(uint32_t ms) {
    Flip();
    PauseMs(ms);
  }

  // --- The message window ---
  // An empty window (and text shadow) with the effects line redrawn.
  virtual void ClearMessages() = 0;
  // `text` on the next line (after the fifth, the window is cleared first);
  // returns the column after it.
  virtual int32_t PrintLine(const char* text) = 0;
  // `text` after the last one on the same line.
  virtual void PrintMore(const char* text) = 0;
  // printf-style forms of the two (256-character buffer, as every screen line).
  int32_t PrintLineF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintMoreF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The next PrintMore writes from `column` of the current line.
  virtual void SetMessageColumn(int32_t column) = 0;
  // Blanks the ten character cells of the current message line from
  // `column` on (the number prompts redraw their digits there).
  virtual void EraseMessageCells(int32_t column) = 0;
  // `text` at (x, y) of the window, outside the lines (the spell list).
  virtual void DrawListText(int32_t x, int32_t y, const char* text) = 0;
  // The window's line and column back at their start (a new game, a death).
  virtual void ResetMessages() = 0;

  // --- The panel and the chase column ---
  // The character's numbers, items and the monster of the moment, hit
  // points below 0 shown as 0.
  virtual void DrawStatusPanel() = 0;
  // A marker for each of the first 19 slots of the chase queue that holds a
  // follower.
  virtual void DrawChaseColumn() = 0;

  // --- The dungeon view ---
  // The view of cell (x, y, z): the help picture, the inn (its sign slides
  // on by frameTime) or the cells around, which it keeps for CanMove and the
  // arrival; then the adventurer and the shown sprite over it.
  virtual void DrawView(float frameTime, int32_t x, int32_t y, int32_t z) = 0;
  // The sprite of slot `slot` on the view, at its offsets from the centre;
  // redraws the view at the character's position and flips.
  virtual void ShowSprite(int32_t slot, int32_t offsetX, int32_t offsetY) = 0;
  virtual void HideSprite() = 0;
  // The flags for what the next DrawView shows; they draw nothing.
  virtual void ShowAdventurer() = 0;
  virtual void HideAdventurer() = 0;
  virtual void ShowHelpScreen() = 0;
  virtual void HideHelpScreen() = 0;
  // The adventurer's picture at its place on the view.
  virtual void DrawAdventurer() = 0;
  // The inn picture with its name in three lines, the adventurer shown;
  // flips. The view stays the inn's until HideInnScreen.
  virtual void ShowInnScreen(const char* line1, const char* line2, const char* line3) = 0;
  virtual void HideInnScreen() = 0;
  // A mark on each of the eight cells around that holds a feature.
  virtual void DrawLightMarks() = 0;
  // The adventurer's cell as last drawn: whether a wall of code 3 blocks
  // `direction`, and its cell word.
  virtual bool CanMove(int32_t direction) const = 0;
  virtual CellWord DrawnCell() const = 0;

  // --- Pictures of moments ---
  // The figure sinks into the floor of its cell (a pit): 48 steps of 10 ms.
  virtual void SinkAdventurer() = 0;
  // The elevator rises out of the view with the adventurer: 200 steps of 10 ms.
  virtual void RiseInElevator() = 0;
  // The gray cube's picture over the view, the adventurer on it; no flip.
  virtual void ShowGrayCube() = 0;
  // One picture of the dragon's fire (frames 1..12 take turns of two
  // flames) over the view, the shown sprite over it; no flip.
  virtual void DrawFireFrame(int32_t frame) = 0;
  // The sparkle begins over (x, y, z), the position before the jump: its
  // sound, and the sparkle's steps from the start. The frame steps run it.
  virtual void StartTeleportEffect(int32_t x, int32_t y, int32_t z) = 0;

  virtual const GameSounds& Sounds() const = 0;
};
