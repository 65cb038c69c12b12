#pragma once
// The game view: media, the dungeon view, the status panel, the effects line
// and the message window. Play draws through its beats (play_view.h); the
// flow loads the media, runs the teleport sparkle and draws the frame's view.
// It reads the play state and the character, never changes them, and owns
// only what is drawn.
//
// Every operation runs on the frame thread (none is safe from another) and
// draws into the application's screen.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "rules/dungeon.h"
#include "rules/play_state.h"
#include "shell/display_kit.h"
#include "shell/key_bindings.h"
#include "shell/sound_kit.h"
#include "view/anim_strip.h"
#include "view/media_folder.h"
#include "view/message_log.h"
#include "view/play_view.h"
#include "view/view_flow.h"

class CCharacter;
class CKnownCells;

// The level line under the panel, in the inverted font: "DUNGEON'LEVEL'12",
// or "AT'AN'INN" at the inn (level 0).
std::string LevelLine(int32_t z);

// Screen regions (right and bottom exclusive).
inline constexpr CRect ViewRect{0, 0, 352, 304};
inline constexpr CRect StatusRect{368, 0, 640, 321};
inline constexpr CRect MessageRect{0, 321, 640, 454};
inline constexpr CRect ChaseRect{352, 0, 368, 320};
inline constexpr CRect EffectsRect{0, 304, 352, 320};
inline constexpr CRect LevelRect{368, 454, 640, 471};
inline constexpr CRect InnRect{0, 0, 352, 200};

// Which of the nine cells around the adventurer the view shows, from the
// block of cell words it drew (dungeon.h): true for entry `entry` (0..10,
// the 3 by 3 around entry 5) when the view's sight reaches it, the same
// walls hiding it that hide its walls on the view.
bool ViewShowsCell(const CellWord (&cells)[kNeighbourhoodSize], int entry);

// Where the adventurer's picture stands on the view: its top-left corner.
inline constexpr int32_t kAdventurerX = 189;
inline constexpr int32_t kAdventurerY = 134;

class CGameView : public IPlayView {
 public:
  // Draws into `screen` and plays the media's samples on `sound`; reads
  // `character` and `state`, which outlive it; flips and holds through `flow`.
  CGameView(CSurface& screen, CSoundKit& sound, const CCharacter& character, const PlayState& state,
            IViewFlow& flow);
  ~CGameView() override;
  CGameView(const CGameView&) = delete;
  CGameView& operator=(const CGameView&) = delete;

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

  // Reaches the state below for tests; defined with them.
  class TestView;

  // Media, once at start-up after the display is open, from the MEDIA
  // folder `mediaFolder` (media_folder.h). Missing or damaged files leave
  // empty pictures and silent sounds (each named once on standard error).
  // LoadMedia is LoadSounds, LoadFonts and LoadPictures (the rest), which
  // may also be called apart, each once, on any one thread at a time: the
  // fonts and pictures need neither the sound output nor the display.
  void LoadMedia(const std::string& mediaFolder = kMediaFolder);
  void LoadSounds(const std::string& mediaFolder = kMediaFolder);
  void LoadFonts(const std::string& mediaFolder = kMediaFolder);
  void LoadPictures(const std::string& mediaFolder = kMediaFolder);
  // The first font that could not be loaded ("" when all were): without
  // the fonts no screen of the game can be read.
  const std::string& MissingFont() const { return missingFont; }
  // Names a media file that is missing or damaged, once per file, on
  // standard error; `problem` as media_check.h words it.
  void NoteMediaProblem(const std::string& path, const std::string& problem);
  // A run that shows and plays nothing (a headless replay) needs no media:
  // its missing files are not named.
  void NameMediaProblems(bool name) { nameMediaProblems = name; }
  // The three fonts, for the application's own screens.
  const Fonts& ScreenFonts() const { return fonts; }
  // The help picture's key lines drawn anew for the rows whose keys the
  // player chose; the picture stays as made where none differ. After
  // LoadMedia, once.
  void RedrawHelpKeys(const CKeyBindings& keys);

  // One step of the sparkle, frame by frame while the flow is in its
  // teleport phase; true when it has run out and play goes on.
  bool StepTeleportEffect(float frameTime);
  // The sparkle cut short (a key, with skip_pauses): the panel shows the new
  // position, as the sparkle's second half would; play goes on.
  void EndTeleportEffect();

  // What the five message lines show now (the text shadow), for tests and
  // tools: line 1..5.
  const std::string& MessageText(int line) const;
  // Every line the window has shown, the last CMessageLog::kCapacity of them.
  const CMessageLog& Log() const { return log; }

  // --- The map of where the hero has been (map_page.cpp) ---
  // Every cell the dungeon view shows from here on is marked in `cells`
  // (null: none is), as far as the view's sight reaches.
  void SetKnownCells(CKnownCells* cells) { knownCells = cells; }
  // The known cells of level z around (x, y) in the view's place, drawn as
  // mirkholme-map draws a level and shown at twice its size (a cell is 12
  // pixels square), with a ring on the hero's cell; `note`, when not empty,
  // on the view's first row.
  void DrawMapPage(const CKnownCells& cells, int32_t x, int32_t y, int32_t z, const std::string& note);
  // Where the map page puts the hero's cell: its top-left pixel.
  static constexpr int32_t kMapHeroLeft = 170;
  static constexpr int32_t kMapHeroTop = 146;

  // --- Pages over play (log_page.cpp) ---
  // The message log over the whole picture: a row a line, the newest at the
  // bottom, the level named above each run of lines on one level. The
  // rows from `top` on fill the page; LogRows() says how many there are, and
  // LogPageRows() how many a page shows.
  int32_t LogRows() const;
  static constexpr int32_t LogPageRows() { return kLogPageRows; }
  void DrawLogPage(int32_t top);

  // The timed effects' tags under the view.
  void DrawEffectsLine();

  // --- IPlayView ---
  void Flip() override;
  void PauseMs(uint32_t ms) override;
  void ClearMessages() override;
  int32_t PrintLine(const char* text) override;
  void PrintMore(const char* text) override;
  void SetMessageColumn(int32_t column) override { messages.column = column; }
  void EraseMessageCells(int32_t column) override;
  void DrawListText(int32_t x, int32_t y, const char* text) override;
  void ResetMessages() override;
  void DrawStatusPanel() override;
  void DrawChaseColumn() override;
  void DrawView(float frameTime, int32_t x, int32_t y, int32_t z) override;
  void ShowSprite(int32_t slot, int32_t offsetX, int32_t offsetY) override;
  void HideSprite() override;
  void ShowAdventurer() override { shown.adventurer = 1; }
  void HideAdventurer() override { shown.adventurer = 0; }
  void ShowHelpScreen() override { shown.help = 1; }
  void HideHelpScreen() override { shown.help = 0; }
  void DrawAdventurer() override;
  void ShowInnScreen(const char* line1, const char* line2, const char* line3) override;
  void HideInnScreen() override { shown.inn = 0; }
  void DrawLightMarks() override;
  bool CanMove(int32_t direction) const override;
  CellWord DrawnCell() const override { return neighbourhood[kNeighbourCentre]; }
  void SinkAdventurer() override;
  void RiseInElevator() override;
  void ShowGrayCube() override;
  void DrawFireFrame(int32_t frame) override;
  void StartTeleportEffect(int32_t x, int32_t y, int32_t z) override;
  const GameSounds& Sounds() const override { return sounds; }

 private:
  // keyColour -1: no colour key.
  // Each takes the catalogue's name of a file ("MEDIA/...").
  void LoadPicture(CSurface& picture, const char* name, int64_t keyColour);
  void LoadFont(CBitmapFont& font, const char* name);
  int32_t LoadSound(const char* name);
  // frames 0: a single picture of the file's size.
  std::unique_ptr<CAnimStrip> LoadStrip(const std::string& name, int32_t width = 0, int32_t height = 0,
                                        int32_t frames = 0);
  void DrawDungeonWalls();
  // One wall of `code` (0, 1 open; 2 with a door) across or along from the
  // tile (column, row).
  void DrawWallH(int32_t code, int32_t column, int32_t row);
  void DrawWallV(int32_t code, int32_t column, int32_t row);
  // The view at the character's position.
  void DrawViewHere();
  void ShadowWrite(int32_t line, int32_t column, const char* text);

  CSurface& screen;
  CSoundKit& sound;
  const CCharacter& character;
  const PlayState& state;
  IViewFlow& flow;

  GameSounds sounds;
  Pictures pictures;
  Fonts fonts;
  std::unique_ptr<CAnimStrip> sprites[SPRITE_SLOTS];
  // The cells around the adventurer as last drawn.
  CellWord neighbourhood[kNeighbourhoodSize]{};
  Shown shown;
  Sparkle sparkle;
  MessageWindow messages;
  CMessageLog log;
  CKnownCells* knownCells = nullptr;
  static constexpr int32_t kLogPageRows = 27;

  std::string mediaFolder = kMediaFolder;
  std::set<std::string> reportedMedia;
  bool nameMediaProblems = true;
  std::string missingFont;
};
