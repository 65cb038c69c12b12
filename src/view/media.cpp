// The media catalogue: every picture, font and sound of the game, loaded once
// at start-up in a fixed order. A missing or damaged file leaves an empty
// picture or a silent sample; it is named once on standard error and the
// game goes on.

#include <cstdio>

#include "files/files.h"
#include "rules/monsters.h"
#include "shell/media_check.h"
#include "shell/sound_kit.h"
#include "view/game_view.h"
#include "view/media_folder.h"

namespace {

// Indexed by fountain colour 0 to 4, so the order here must match the SPRITE_FOUNTAIN slots.
// Entries 0 and 2 name the same file, which LoadPictures loads twice into two separate strips.
const char* const kFountainFiles[5] = {
    "MEDIA/IMAGES/FOUNTAIN/WHITE/image.png",
    "MEDIA/IMAGES/FOUNTAIN/BLACK/image.png",
    "MEDIA/IMAGES/FOUNTAIN/WHITE/image.png",  // clear water: the white fountain
    "MEDIA/IMAGES/FOUNTAIN/GREEN/image.png",
    "MEDIA/IMAGES/FOUNTAIN/RED/image.png",
};

// Covers treasure kinds 0 to 2 only; kinds 3 and 4 take their strips from the gems animation in
// LoadPictures.
const char* const kTreasureFiles[3] = {
    "MEDIA/IMAGES/REFUSE/image.png",
    "MEDIA/IMAGES/SILVER/image.png",
    "MEDIA/IMAGES/GOLD/image.png",
};

// Negative, so it can't collide with a 32-bit colour. That is why LoadPicture takes its key as
// int64_t: key 0 is a real key here and must stay apart from "no key".
constexpr int32_t kNoKey = -1;

}  // namespace

// The prefix is compared with its slash, so a name such as "MEDIAX/a.png" is left alone. With the
// folder "data/M", "MEDIA/FONTS/plain.png" loses its first six characters and "FONTS/plain.png" is
// joined to "data/M".
std::string MediaFile(const std::string& mediaFolder, const std::string& catalogueName) {
  const std::string prefix = std::string(kMediaFolder) + "/";
  if (mediaFolder == kMediaFolder || catalogueName.compare(0, prefix.size(), prefix) != 0) return catalogueName;
  return files::JoinPath(mediaFolder, catalogueName.substr(prefix.size()));
}

CGameView::CGameView(CSurface& screen, CSoundKit& sound, const CCharacter& character, const PlayState& state,
                     IViewFlow& flow)
    : screen(screen), sound(sound), character(character), state(state), flow(flow) {}

CGameView::~CGameView() = default;

// The order of the tests matters: the path enters reportedMedia only when naming is on and there
// is a problem to tell. A check that finds nothing therefore doesn't use up the path's one report.
// The gems strip is loaded twice, yet a problem with it is printed once.
void CGameView::NoteMediaProblem(const std::string& path, const std::string& problem) {
  if (!nameMediaProblems || problem.empty() || !reportedMedia.insert(path).second) return;
  std::fprintf(stderr, "%s\n", MediaProblemText(path, problem).c_str());
}

// A failed load doesn't end the method: the problem is noted and the colour key is still set on
// the surface.
void CGameView::LoadPicture(CSurface& picture, const char* name, int64_t keyColour) {
  const std::string path = MediaFile(mediaFolder, name);
  // Most of these are seen seldom (the help, the inn, the cube, the
  // teleport): they stay packed until first drawn.
  if (Failed(picture.CreateSurfaceKeptPacked(path.c_str()))) NoteMediaProblem(path, PictureFileProblem(path));
  if (keyColour != kNoKey) picture.SetColorKey(uint32_t(keyColour));
}

// CreateFont is tried even when the picture failed to load, so a missing file also passes through
// the missingFont test below.
void CGameView::LoadFont(CBitmapFont& font, const char* name) {
  const std::string path = MediaFile(mediaFolder, name);
  if (Failed(font.CreateSurface(path.c_str()))) NoteMediaProblem(path, PictureFileProblem(path));
  font.SetColorKey(0xFF00FF);
  // Keeps the first path that fails and ignores later ones. LoadFonts starts with the plain font,
  // so if all three fail it is the plain one that is named here.
  if (Failed(font.CreateFont()) && missingFont.empty()) missingFont = path;
}

// Returns the handle from the kit as it comes, whatever the file check found; the result of that
// check goes to the report only.
int32_t CGameView::LoadSound(const char* name) {
  const std::string path = MediaFile(mediaFolder, name);
  // Looked at whatever the output: a kit without one refuses every load, and
  // a decoder may play a damaged file in part without a word.
  NoteMediaProblem(path, SoundFileProblem(path));
  return sound.SampleLoad(SOUND_FREE, path.c_str(), SOUND_MODE_SAMPLE, 0);
}

// With `frames` of 0 or less, `width` and `height` are ignored and the strip is made from the path
// alone.
std::unique_ptr<CAnimStrip> CGameView::LoadStrip(const std::string& name, int32_t width, int32_t height,
                                                 int32_t frames) {
  const std::string path = MediaFile(mediaFolder, name);
  auto strip = frames > 0 ? std::make_unique<CAnimStrip>(path, width, height, frames)
                          : std::make_unique<CAnimStrip>(path);
  // The strip is returned even after a failed load, so the slot it fills holds an object rather
  // than null.
  if (Failed(strip->loadResult)) NoteMediaProblem(path, PictureFileProblem(path));
  return strip;
}

// Each of the three loaders sets mediaFolder itself, so each can also be called alone. The order
// here is also the order in which problems appear on standard error.
void CGameView::LoadMedia(const std::string& folder) {
  LoadSounds(folder);
  LoadFonts(folder);
  LoadPictures(folder);
}

void CGameView::LoadFonts(const std::string& folder) {
  mediaFolder = folder;
  LoadFont(fonts.plain, "MEDIA/FONTS/plain.png");
  LoadFont(fonts.blue, "MEDIA/FONTS/blue.png");
  LoadFont(fonts.invert, "MEDIA/FONTS/invert.png");
}

// These handles are what Sounds() users and StartTeleportEffect play by, so they must be filled
// before the first sound of play. Note that the file endings differ: some are wav, some mp3.
void CGameView::LoadSounds(const std::string& folder) {
  mediaFolder = folder;
  sounds.teleport = LoadSound("MEDIA/SOUNDS/TELEPORT/sound.wav");
  sounds.elevator = LoadSound("MEDIA/SOUNDS/ELEVATOR/sound.wav");
  sounds.grayCube = LoadSound("MEDIA/SOUNDS/GRAYCUBE/sound.wav");
  sounds.throne = LoadSound("MEDIA/SOUNDS/THRONE/sound.wav");
  sounds.box = LoadSound("MEDIA/SOUNDS/BOX/sound.mp3");
  sounds.bolt = LoadSound("MEDIA/SOUNDS/BOLT/sound.mp3");
  sounds.pit = LoadSound("MEDIA/SOUNDS/PIT/sound.mp3");
  sounds.fire = LoadSound("MEDIA/SOUNDS/FIRE/sound.wav");
}

// Fills three groups: whole pictures, the wall tile rectangles and the sprite strips by slot. The
// last argument of LoadPicture is the colour key, where 0 is a key and kNoKey leaves the picture
// without one.
void CGameView::LoadPictures(const std::string& folder) {
  mediaFolder = folder;
  LoadPicture(pictures.walls, "MEDIA/IMAGES/walls.png", kNoKey);
  LoadPicture(pictures.adventurer, "MEDIA/IMAGES/adventurer.png", 0);
  LoadPicture(pictures.fire1, "MEDIA/IMAGES/FIRE/image1.png", 0);
  LoadPicture(pictures.fire2, "MEDIA/IMAGES/FIRE/image2.png", 0);
  LoadPicture(pictures.chaseMarker, "MEDIA/IMAGES/CHASEMARKER/image.png", kNoKey);
  LoadPicture(pictures.light, "MEDIA/IMAGES/LIGHT/image.png", kNoKey);
  LoadPicture(pictures.elevator, "MEDIA/IMAGES/ELEVATOR/image.png", 0);
  LoadPicture(pictures.inn, "MEDIA/IMAGES/INN/image.png", kNoKey);
  LoadPicture(pictures.help, "MEDIA/IMAGES/HELP/image.png", kNoKey);
  LoadPicture(pictures.grayCube, "MEDIA/IMAGES/GRAYCUBE/image.png", kNoKey);
  pictures.innSign = LoadStrip("MEDIA/IMAGES/INN/SIGN/animation.png", 96, 26, 6);

  // The walls picture is cut into quarters of 16 by 16, counted across and then down: tile 1 is
  // the upper right, tile 2 the lower left. Tile 3 is also what EraseMessageCells lays over the
  // message window to blank digits, so moving it changes the prompts too.
  pictures.wallTiles[0] = CRect{0, 0, 16, 16};
  pictures.wallTiles[1] = CRect{16, 0, 32, 16};
  pictures.wallTiles[2] = CRect{0, 16, 16, 32};
  pictures.wallTiles[3] = CRect{16, 16, 32, 32};
  // The screen regions are compile-time constants (game_view.h).

  LoadPicture(pictures.teleport, "MEDIA/IMAGES/TELEPORT/image.png", 0xFFFFFF);

  for (int32_t color = 0; color < 5; ++color) {
    sprites[SPRITE_FOUNTAIN + color] = LoadStrip(kFountainFiles[color]);
  }
  // The monster's name doubles as its folder name, and the status panel prints the same name.
  // Renaming a monster therefore means renaming its folder as well.
  for (int32_t type = 0; type < kMonsterTypes; ++type) {
    sprites[SPRITE_MONSTER + type] =
        LoadStrip(std::string("MEDIA/IMAGES/") + MonsterOf(type).name + "/image.png");
  }
  for (int32_t kind = 0; kind < 3; ++kind) {
    sprites[SPRITE_TREASURE + kind] = LoadStrip(kTreasureFiles[kind]);
  }
  // Gems and jewels share the gems strip, as two objects.
  sprites[SPRITE_TREASURE + 3] = LoadStrip("MEDIA/IMAGES/GEMS/animation.png", 48, 16, 8);
  sprites[SPRITE_TREASURE + 4] = LoadStrip("MEDIA/IMAGES/GEMS/animation.png", 48, 16, 8);
  sprites[SPRITE_STAIRS] = LoadStrip("MEDIA/IMAGES/STAIRS/image.png");
  sprites[SPRITE_CHEST] = LoadStrip("MEDIA/IMAGES/CHEST/image.png");
  sprites[SPRITE_THRONE] = LoadStrip("MEDIA/IMAGES/THRONE/animation.png", 48, 48, 8);
  sprites[SPRITE_CUBE] = LoadStrip("MEDIA/IMAGES/CUBE/animation.png", 34, 35, 2);
  sprites[SPRITE_ALTAR] = LoadStrip("MEDIA/IMAGES/ALTAR/image.png");
  sprites[SPRITE_BOX] = LoadStrip("MEDIA/IMAGES/BOX/animation.png", 16, 16, 4);
}

// Flip and PauseMs only pass the beat on to the flow; FlipPause in IPlayView reaches the flow
// through these two.
void CGameView::Flip() { flow.Flip(); }

void CGameView::PauseMs(uint32_t ms) { flow.PauseMs(ms); }
