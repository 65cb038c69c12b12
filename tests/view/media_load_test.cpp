// Loading the media catalogue: its order, and a game that goes on without
// its files.

#include <filesystem>
#include <string>
#include <vector>

#include "view/view_fixture.h"

namespace {

std::vector<std::string> LoadedPaths(const CRecordingSoundBackend& sound) {
  std::vector<std::string> paths;
  for (const auto& load : sound.Loads()) paths.push_back(load.path);
  return paths;
}

TEST(MediaLoad, SoundsLoadInTheirOrderAfterTheTitleMusicAndGong) {
  GameHarness h;
  const std::vector<std::string> expected = {
      "MEDIA/MUSIC/sound.wav",           "MEDIA/SOUNDS/GONG/sound.wav",     "MEDIA/SOUNDS/TELEPORT/sound.wav",
      "MEDIA/SOUNDS/ELEVATOR/sound.wav", "MEDIA/SOUNDS/GRAYCUBE/sound.wav", "MEDIA/SOUNDS/THRONE/sound.wav",
      "MEDIA/SOUNDS/BOX/sound.mp3",      "MEDIA/SOUNDS/BOLT/sound.mp3",     "MEDIA/SOUNDS/PIT/sound.mp3",
      "MEDIA/SOUNDS/FIRE/sound.wav",
  };
  EXPECT_EQ(LoadedPaths(h.sound), expected);
  EXPECT_TRUE(h.sound.Loads()[0].loop);
  for (size_t i = 1; i < expected.size(); ++i) EXPECT_FALSE(h.sound.Loads()[i].loop);
}

TEST(MediaLoad, MissingFilesAreNamedOnceAndTheGameGoesOn) {
  const auto here = std::filesystem::current_path();
  const auto empty = std::filesystem::temp_directory_path() / ("mirk_nomedia_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  std::filesystem::current_path(empty);
  testing::internal::CaptureStderr();
  {
    GameHarness h;
    const std::string err = testing::internal::GetCapturedStderr();
    const auto count = [&](const std::string& path) {
      size_t n = 0;
      for (size_t at = err.find(path + "\n"); at != std::string::npos; at = err.find(path + "\n", at + 1)) ++n;
      return n;
    };
    // Shared files (the gems strip, the white fountain) are named once too.
    for (const char* path : {"MEDIA/IMAGES/GEMS/animation.png", "MEDIA/IMAGES/FOUNTAIN/WHITE/image.png",
                             "MEDIA/IMAGES/walls.png", "MEDIA/FONTS/plain.png", "MEDIA/SOUNDS/PIT/sound.mp3",
                             "MEDIA/IMAGES/TITLE/image.png", "MEDIA/MUSIC/sound.wav", "MEDIA/IMAGES/DRAGON/image.png"}) {
      EXPECT_EQ(count(path), 1u) << path;
    }
    // Empty pictures draw nothing; the whole way into play still works.
    h.NewCharacter("GHOST");
    EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
    h.game().ShowSprite(h.game().SpriteTable[SPRITE_THRONE].get(), -4, 4);
    for (int i = 0; i < 10; ++i) h.Frame();
    EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  }
  std::filesystem::current_path(here);
  std::error_code error;
  std::filesystem::remove_all(empty, error);
}

}  // namespace
