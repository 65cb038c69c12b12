#pragma once
// The presentation half of the dungeon game: media, the dungeon view, the
// status panel, the effects line and the message window. The play half
// (src/play/dungeon_game.h) derives from it.
//
// Every operation runs on the frame thread (none is safe from another) and
// draws into the application's screen. Only EndPrompt, ShowSprite,
// HideSprite, ShowInnScreen, the checks and the beats flip or pause. Only
// the checks draw from the generator (a raising, the hit points of a level).

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "rules/dungeon.h"
#include "rules/game_host.h"
#include "rules/monsters.h"
#include "rules/random.h"
#include "shell/display_kit.h"
#include "shell/sound_kit.h"
#include "view/anim_strip.h"
#include "view/game_app.h"
#include "view/media_folder.h"

class CCharacter;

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

// PromptState: -1 when no prompt is pending (the full set of values is in
// play/prompt_state.h).
inline constexpr int32_t PS_NONE = -1;

class CGameView : public CGameHost {
 public:
  explicit CGameView(CGameApp& app);
  ~CGameView() override;
  CGameView(const CGameView&) = delete;
  CGameView& operator=(const CGameView&) = delete;

  // The sounds: sample handles of the sound kit, loaded once (a silent
  // sample where the file is missing).
  struct Sounds {
    int32_t teleport = -1;
    int32_t throne = -1;
    int32_t grayCube = -1;
    int32_t elevator = -1;
    int32_t box = -1;
    int32_t bolt = -1;
    int32_t pit = -1;
    int32_t fire = -1;
    // The channel the throne's sound plays on until an answer stops it.
    int32_t throneChannel = -1;
  };
  // The pictures, loaded once.
  struct Pictures {
    CSurface teleport;
    CSurface walls;
    // Wall, door across, door along, blank: the four tiles of `walls`.
    CRect wallTiles[4]{};
    CSurface adventurer;
    CSurface chaseMarker;
    CSurface light;
    CSurface inn;
    std::unique_ptr<CAnimStrip> innSign;
    CSurface help;
    CSurface grayCube;
    CSurface elevator;
    CSurface fire1;
    CSurface fire2;
  };
  struct Fonts {
    CBitmapFont plain;
    CBitmapFont invert;
    CBitmapFont blue;
  };
  // What the dungeon view shows over (or instead of) the dungeon.
  struct Shown {
    uint8_t adventurer = 0;
    uint8_t help = 0;
    uint8_t inn = 0;
    // Where the inn sign has slid to, 0..75.
    float innSignOffset = 0;
    CAnimStrip* sprite = nullptr;
  };
  // The teleport sparkle: over the old position while it rises, over the
  // new one while it falls.
  struct Sparkle {
    int32_t origin[3]{};
    float stepTimer = 0;
    float frameTimer = 0;
    int32_t count = 0;
    int32_t frame = 0;
    int32_t falling = 0;
  };
  // The message window: the line and column written last, and the text
  // shadow of lines 1..5 (line 0 unused).
  struct MessageWindow {
    int32_t line = 0;
    int32_t column = 0;
    std::string shadow[6];
  };

  // The monster of the moment (type -1: none). The panel shows its type
  // and level; the rest is play's: its hit points, the numbers of its
  // attack of the moment, and the monster that went by unnoticed, met only
  // on an approach.
  struct Foe {
    int32_t type = -1;
    int32_t level = 0;
    int32_t hitPoints = 0;
    int32_t attackBonus = 0;
    int32_t damageFactor = 0;
    int32_t pendingType = -1;
    int32_t pendingLevel = 0;
  };
  // The pending prompt (play/prompt_state.h) and what has been typed or
  // chosen for it so far.
  struct Prompt {
    int32_t state = PS_NONE;
    // The number entries: altar gold, cube level.
    std::string goldEntry;
    std::string cubeEntry;
    // The box's four colours, and how many of them the pushes have matched.
    int32_t boxCode[4]{};
    int32_t boxStep = 0;
    int32_t spellLevel = 1;
    // The teleport spell's offsets.
    int32_t teleportNorth = 0;
    int32_t teleportEast = 0;
    int32_t teleportUp = 0;
  };

  // Reaches the state below for tests; defined with them.
  class TestView;

  // Media, once at start-up after the display is open, from the MEDIA
  // folder `mediaFolder` (media_folder.h). Missing or damaged files leave
  // empty pictures and silent sounds (each named once on standard error).
  // LoadMedia is LoadSounds, then LoadPictures; the pictures need no sound
  // output and no display, so they may be read first, on another thread.
  void LoadMedia(const std::string& mediaFolder = kMediaFolder);
  void LoadSounds(const std::string& mediaFolder = kMediaFolder);
  void LoadPictures(const std::string& mediaFolder = kMediaFolder);
  // The first font that could not be loaded ("" when all were): without
  // the fonts no screen of the game can be read.
  const std::string& MissingFont() const { return missingFont; }
  // Names a media file that is missing or damaged, once per file, on
  // standard error; `problem` as media_check.h words it.
  void NoteMediaProblem(const std::string& path, const std::string& problem);

  // The dungeon view.
  // The view of cell (x, y, z): the help picture, the inn (its sign slides
  // on by frameTime) or the cells around, which it keeps for CanMove and the
  // arrival; then the adventurer and the shown sprite over it.
  void DrawView(float frameTime, int32_t x, int32_t y, int32_t z);
  // The view, a cleared message window with "->", and the status panel.
  void RedrawAll(float frameTime, int32_t x, int32_t y, int32_t z);
  // One wall of `code` (0, 1 open; 2 with a door) across or along from the
  // tile (column, row).
  void DrawWallH(int32_t code, int32_t column, int32_t row);
  void DrawWallV(int32_t code, int32_t column, int32_t row);
  // A mark on each of the eight cells around that holds a feature.
  void DrawLightMarks();
  // The sprite (nullptr: none) on the view, at its offsets from the centre;
  // redraws the view and flips. The sprite stays owned by the caller.
  void ShowSprite(CAnimStrip* sprite, int32_t offsetX, int32_t offsetY);
  void HideSprite();
  // The adventurer's picture at its place on the back buffer.
  void DrawAdventurer();
  // The flags for what the next DrawView shows; they draw nothing.
  void ShowAdventurer() { shown.adventurer = 1; }
  void HideAdventurer() { shown.adventurer = 0; }
  void ShowHelpScreen() { shown.help = 1; }
  void HideHelpScreen() { shown.help = 0; }
  // The inn picture with its name in three lines, the adventurer shown;
  // flips. The view stays the inn's until HideInnScreen.
  void ShowInnScreen(const char* line1, const char* line2, const char* line3);
  void HideInnScreen() { shown.inn = 0; }
  // No monster, no prompt, message window at its start. The play half
  // overrides it to renew the box code and empty the chase queue first.
  void ResetView() override;
  // The sparkle begins: its sound, the teleport phase (set in the
  // application), over the origin the caller set. Steps follow frame by
  // frame; the last one sets the play phase again.
  void StartTeleportEffect(int32_t x, int32_t y, int32_t z);
  void StepTeleportEffect(float frameTime);
  // The sparkle cut short (a key, with skip_pauses): the panel shows the new
  // position, as the sparkle's second half would, and play goes on.
  void EndTeleportEffect();
  // The adventurer's cell as last drawn; walls of code 3 block.
  bool CanMove(int32_t direction) const;

  // Status panel, effects line, message window.
  // The character's numbers, items and the monster of the moment; hit
  // points below 0 are set to 0.
  void DrawStatusPanel();
  void DrawEffectsLine();
  // An empty window (and text shadow) with the effects line redrawn.
  void ClearMessages();
  // `text` on the next line (after the fifth, the window is cleared first);
  // returns the column after it.
  int32_t PrintLine(const char* text);
  // `text` after the last one on the same line.
  void PrintMore(const char* text);
  // printf-style forms of the two (256-character buffer, as every screen line).
  int32_t PrintLineF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintMoreF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The answer's closing beat: flip, 1.5 s, a cleared window with "->",
  // the command flags dropped. The prompt state is the caller's to close.
  void EndPrompt();
  // Blanks the ten character cells of the current message line from
  // `column` on (the number prompts redraw their digits there).
  void EraseMessageCells(int32_t column);
  bool NoPromptPending() const { return prompt.state == PS_NONE; }
  // The pending prompt's state (PS_NONE: none), for tools and tests.
  int32_t PromptState() const { return prompt.state; }

  // What the five message lines show now (the text shadow), for tests and
  // tools: line 1..5.
  const std::string& MessageText(int line) const;

  // The death and level checks on the character, drawn by this view. A
  // death tells the application its cause (with the monster of the moment)
  // before the death screen.
  bool CheckDeath(const char* message = "YOU DIED...", bool allowRaise = true,
                  DeathCause cause = DeathCause::Monster);
  // True when the level changed (the panel and messages say so).
  bool CheckLevelUp();
  bool CheckLevelDown();

  // The common beats of every handler.
  void Flip();
  void PauseMs(uint32_t ms);
  void FlipPause(uint32_t ms) { Flip(); PauseMs(ms); }

  CGameApp& App() { return app; }
  CCharacter& Character() { return app.Character(); }
  // The three fonts, for the application's own screens.
  const Fonts& ScreenFonts() const { return fonts; }

 protected:
  CGameApp& app;
  CSurface& screen;

  Sounds sounds;
  Pictures pictures;
  Fonts fonts;
  std::unique_ptr<CAnimStrip> sprites[SPRITE_SLOTS];

  // The level's shape, and the cells around the adventurer as last drawn.
  DungeonCoeffs coeffs{};
  CellWord neighbourhood[16]{};

  Shown shown;
  Sparkle sparkle;
  MessageWindow messages;
  Foe monster;
  Prompt prompt;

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
};
