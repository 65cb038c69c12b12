// The program entry: the game application on the SDL window host, the real
// clock and the SDL2_mixer sound, recording the run. MIRK_DISPLAY_FLAGS is the build's
// presentation (0x12 full screen, 0x10 windowed).
#include <cstdio>

#include "flow/dungeon_app.h"
#include "shell/clock.h"
#include "shell/sdl_host.h"

#ifndef MIRK_DISPLAY_FLAGS
#define MIRK_DISPLAY_FLAGS 0x10
#endif
#ifndef MIRK_PROGRAM
#define MIRK_PROGRAM "mirkholme-windowed"
#endif

int main() {
  const AppConfig config = GameConfig(MIRK_DISPLAY_FLAGS);

  CSdlHost host;
  CRealClock clock;
  CSdlMixerBackend sound;
  int32_t result = 0;
  {
    CDungeonApp app(config, host, clock, sound);
    // Every run is recorded into SAVE/RECORDINGS (mirkholme-replay plays it).
    app.RecordRun(MIRK_PROGRAM);
    result = app.Run();
    app.FinishRecording();
    // Failures before the window exists have no box: say it here.
    if (!app.ErrorShown() && !app.ErrorText().empty()) std::fprintf(stderr, "%s\n", app.ErrorText().c_str());
  }
  return result == 0 ? 0 : 1;
}
