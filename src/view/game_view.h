#pragma once
// The presentation half of the dungeon game: media, the dungeon view, the
// status panel, the effects line and the message window. The play half
// (src/play/dungeon_game.h) derives from it.
//
// Every operation runs on the frame thread and draws into the application's
// back buffer. Only EndPrompt, ShowSprite, HideSprite and ShowInnScreen flip.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "rules/dungeon.h"
#include "rules/game_host.h"
#include "rules/random.h"
#include "shell/display_kit.h"
#include "shell/sound_kit.h"
#include "view/anim_strip.h"
#include "view/game_app.h"
#include "view/media_folder.h"

class CCharacter;

// SpriteTable slots.
enum : int32_t {
  SPRITE_FOUNTAIN = 0,   // + FountainColors index 0..4
  SPRITE_MONSTER = 20,   // + monster type 0..19
  SPRITE_TREASURE = 40,  // + treasure kind 0..4
  SPRITE_STAIRS = 45,
  SPRITE_CHEST = 46,
  SPRITE_THRONE = 47,
  SPRITE_CUBE = 48,
  SPRITE_ALTAR = 49,
  SPRITE_BOX = 50,
  SPRITE_SLOTS = 51,
};

// Screen regions (right and bottom exclusive).
inline constexpr CRect ViewRect{0, 0, 352, 304};
inline constexpr CRect StatusRect{368, 0, 640, 321};
inline constexpr CRect MessageRect{0, 321, 640, 454};
inline constexpr CRect ChaseRect{352, 0, 368, 320};
inline constexpr CRect EffectsRect{0, 304, 352, 320};
inline constexpr CRect LevelRect{368, 454, 640, 471};
inline constexpr CRect InnRect{0, 0, 352, 200};

// Where the adventurer's picture stands on the view: its top-left corner.
inline constexpr int32_t kAdventurerX = 189;
inline constexpr int32_t kAdventurerY = 134;

// Where a monster's picture stands over the adventurer, as ShowSprite
// offsets; the dragon's picture is larger and sits higher.
struct SpriteOffset {
  int32_t x;
  int32_t y;
};
inline constexpr SpriteOffset kMonsterSpriteOffset{-6, 10};
inline constexpr SpriteOffset kDragonSpriteOffset{-63, -29};

// PromptState: -1 when no prompt is pending (the full set of values is in
// play/prompt_state.h).
inline constexpr int32_t PS_NONE = -1;

class CGameView : public CGameHost {
 public:
  explicit CGameView(CGameApp& app);
  ~CGameView() override;
  CGameView(const CGameView&) = delete;
  CGameView& operator=(const CGameView&) = delete;

  // Media, once at start-up after the display is open, from the MEDIA
  // folder `mediaFolder` (media_folder.h). Missing or damaged files leave
  // empty pictures and silent sounds (each named once on standard error).
  void LoadMedia(const std::string& mediaFolder = kMediaFolder);
  // The first font that could not be loaded ("" when all were): without
  // the fonts no screen of the game can be read.
  const std::string& MissingFont() const { return missingFont; }
  // Names a media file that is missing or damaged, once per file, on
  // standard error; `problem` as media_check.h words it.
  void NoteMediaProblem(const std::string& path, const std::string& problem);

  // The dungeon view.
  void DrawView(float frameTime, int32_t x, int32_t y, int32_t z);
  void RedrawAll(float frameTime, int32_t x, int32_t y, int32_t z);
  void DrawWallH(int32_t code, int32_t column, int32_t row);
  void DrawWallV(int32_t code, int32_t column, int32_t row);
  void DrawLightMarks();
  void ShowSprite(CAnimStrip* sprite, int32_t offsetX, int32_t offsetY);
  void HideSprite();
  // The adventurer's picture at its place on the back buffer.
  void DrawAdventurer();
  void ShowAdventurer() { adventurerShown = 1; }
  void HideAdventurer() { adventurerShown = 0; }
  void ShowHelpScreen() { helpShown = 1; }
  void HideHelpScreen() { helpShown = 0; }
  void ShowInnScreen(const char* line1, const char* line2, const char* line3);
  void HideInnScreen() { innShown = 0; }
  // No monster, no prompt, message window at its start. The play half
  // overrides it to renew the box code and empty the chase queue first.
  void ResetView() override;
  void StartTeleportEffect(int32_t x, int32_t y, int32_t z);
  void StepTeleportEffect(float frameTime);
  // The sparkle cut short (a key, with skip_pauses): the panel shows the new
  // position, as the sparkle's second half would, and play goes on.
  void EndTeleportEffect();
  // The adventurer's cell as last drawn; walls of code 3 block.
  bool CanMove(int32_t direction) const;

  // Status panel, effects line, message window.
  void DrawStatusPanel();
  void DrawEffectsLine();
  void ClearMessages();
  int32_t PrintLine(const char* text);
  void PrintMore(const char* text);
  // printf-style forms of the two (256-character buffer, as every screen line).
  int32_t PrintLineF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintMoreF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void EndPrompt();
  // Blanks the ten character cells of the current message line from
  // `column` on (the number prompts redraw their digits there).
  void EraseMessageCells(int32_t column);
  bool NoPromptPending() const { return promptState == PS_NONE; }

  // What the five message lines show now (the text shadow), for tests and
  // tools: line 1..5.
  const std::string& MessageText(int line) const;

  // The death and level checks on the character, drawn by this view. A
  // death tells the application its cause (with the monster of the moment)
  // before the death screen.
  bool CheckDeath(const char* message = "YOU DIED...", bool allowRaise = true,
                  DeathCause cause = DeathCause::Monster);
  bool CheckLevelUp();
  bool CheckLevelDown();

  // The common beats of every handler.
  void Flip();
  void PauseMs(uint32_t ms);
  void FlipPause(uint32_t ms) { Flip(); PauseMs(ms); }

  CGameApp& App() { return app; }
  CCharacter& Character() { return app.Character(); }

  // --- Media (owned here, loaded once) ---
  int32_t throneChannel = -1;
  int32_t teleportSound = -1;
  int32_t throneSound = -1;
  int32_t grayCubeSound = -1;
  int32_t elevatorSound = -1;
  int32_t boxSound = -1;
  int32_t boltSound = -1;
  int32_t pitSound = -1;
  int32_t fireSound = -1;

  CSurface teleportImage;
  CSurface wallsImage;
  CSurface adventurerImage;
  CSurface chaseMarkerImage;
  CSurface lightImage;
  CSurface innImage;
  CSurface helpImage;
  CSurface grayCubeImage;
  CSurface elevatorImage;
  CSurface fireImage1;
  CSurface fireImage2;
  std::unique_ptr<CAnimStrip> innSign;
  CBitmapFont plainFont;
  CBitmapFont invertFont;
  CBitmapFont blueFont;
  CRect WallTileRects[4]{};
  std::unique_ptr<CAnimStrip> SpriteTable[SPRITE_SLOTS];
  CAnimStrip* shownSprite = nullptr;

  // --- Dungeon ---
  DungeonCoeffs coeffs{};
  CellWord neighbourhood[16]{};

  // --- View ---
  uint8_t adventurerShown = 0;
  uint8_t helpShown = 0;
  uint8_t innShown = 0;
  int32_t teleportOrigin[3]{};
  float sparkleStepTimer = 0;
  float sparkleFrameTimer = 0;
  int32_t sparkleCount = 0;
  int32_t sparkleFrame = 0;
  int32_t sparkleFalling = 0;
  float innSignOffset = 0;

  // --- Message window and the monster line of the panel ---
  int32_t messageLine = 0;
  int32_t messageColumn = 0;
  int32_t monsterType = -1;
  int32_t monsterLevel = 0;
  int32_t promptState = PS_NONE;

 protected:
  CGameApp& app;
  CSurface& backBuffer;

 private:
  class CheckAdapter;
  friend class CheckAdapter;

  // keyColour -1: no colour key.
  // Each takes the catalogue's name of a file ("MEDIA/...").
  void LoadPicture(CSurface& picture, const char* name, int64_t keyColour);
  void LoadFont(CBitmapFont& font, const char* name);
  int32_t LoadSound(const char* name);
  // frames 0: a single picture of the file's size.
  std::unique_ptr<CAnimStrip> LoadStrip(const std::string& name, int32_t width = 0, int32_t height = 0,
                                        int32_t frames = 0);
  void DrawDungeonWalls();
  void ShadowWrite(int32_t line, int32_t column, const char* text);

  std::string mediaFolder = kMediaFolder;
  std::set<std::string> reportedMedia;
  std::string missingFont;
  // Line 0 unused.
  std::string messageShadow[6];
};
