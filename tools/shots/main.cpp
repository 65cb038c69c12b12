// mirkholme-shots MEDIA OUT: the game's own pictures of itself for a
// release. The game runs headless on a virtual clock with a fixed seed, as
// the tests run it, and its screen is written twice its size (1280x960,
// every pixel doubled) as OUT/title.png, the title menu, and OUT/play.png,
// a new hero on the first level of the dungeon. The same source gives the
// same pictures, byte for byte.
//
// Exit status: 0 written, 1 the game did not reach a picture or a file
// could not be written, 2 a wrong command line.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "flow/dungeon_app.h"
#include "png_writer.h"
#include "shell/clock.h"
#include "shell/headless_host.h"
#include "shell/keys.h"
#include "shell/sound_kit.h"

namespace {

// A seed whose first cell brings a monster: the view, the panel and a
// question in the message window, as a player soon sees them.
constexpr uint32_t kSeed = 1;
constexpr int kScale = 2;

class CShots {
 public:
  CShots(const std::string& media, const std::string& saveFolder)
      : app(GameConfig(), host, clock, sound, saveFolder) {
    sound.AcceptMissingFiles(true);
    app.SetMediaFolder(media);
    app.InitInstance(display, 1);
    app.Reseed(kSeed);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock.Advance(25);
      app.StepFrame(app.Screen(), 0);
    }
  }
  void Key(uint32_t key) {
    app.OnKeyDown(key, KeyList{});
    app.HandOverKeys();
    Frames(1);
  }
  bool Playing() const { return app.GetFlowPhase() == PHASE_PLAY; }

  bool Write(const std::string& path) {
    const CSurface& screen = app.Screen();
    const int w = screen.GetWidth(), h = screen.GetHeight();
    std::vector<uint32_t> big(size_t(w) * kScale * h * kScale);
    for (int y = 0; y < h * kScale; ++y) {
      for (int x = 0; x < w * kScale; ++x) {
        big[size_t(y) * w * kScale + x] = 0xFF000000u | screen.GetPixel(x / kScale, y / kScale);
      }
    }
    return WritePng(path, w * kScale, h * kScale, big.data());
  }

 private:
  CHeadlessHost host;
  CVirtualClock clock{1000};
  CRecordingSoundBackend sound;
  CDisplay display;  // never opened: the picture stays in the app's screen
  CDungeonApp app;
};

int Fail(const std::string& why) {
  std::fprintf(stderr, "mirkholme-shots: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mirkholme-shots MEDIA OUT\n");
    return 2;
  }
  const std::string media = argv[1];
  const std::string out = argv[2];
  if (!files::Exists(files::JoinPath(media, "FONTS/plain.png"))) return Fail("no game media in " + media);
  if (!files::MakeFolders(out)) return Fail("cannot make the folder " + out);
  const std::string save = files::MakeScratchFolder("mirkholme-shots");
  if (save.empty()) return Fail("cannot make a scratch folder");
  int status = 0;
  {
    CShots shots(media, save);
    shots.Frames(40);  // the menu has come up, its cursor lit
    if (!shots.Write(files::JoinPath(out, "title.png"))) status = Fail("cannot write the title picture");
    shots.Key('S');
    shots.Key(KEY_RETURN);
    for (const char c : std::string("ALDRIC")) shots.Key(uint32_t(uint8_t(c)));
    shots.Key(KEY_RETURN);
    shots.Frames(40);
    if (!shots.Playing()) {
      status = Fail("the new hero did not reach the dungeon");
    } else if (!shots.Write(files::JoinPath(out, "play.png"))) {
      status = Fail("cannot write the play picture");
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(save, ignored);
  return status;
}
