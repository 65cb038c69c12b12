// The program entry: the game application on the platform's window host,
// real clock and sound, recording the run. MIRK_DISPLAY_FLAGS is the build's
// presentation (0x12 full screen, 0x10 windowed).
#include <cstdio>

#include "flow/dungeon_app.h"
#include "shell/platform.h"

#ifndef MIRK_DISPLAY_FLAGS
#define MIRK_DISPLAY_FLAGS 0x10
#endif
#ifndef MIRK_PROGRAM
#define MIRK_PROGRAM "mirkholme-windowed"
#endif

int main() {
  const AppConfig config = GameConfig(MIRK_DISPLAY_FLAGS);

  std::unique_ptr<IWindowHost> host = CreateWindowHost();
  std::unique_ptr<IClock> clock = CreateRealClock();
  std::unique_ptr<ISoundBackend> sound = CreateSoundBackend();
  int32_t result = 0;
  {
    CDungeonApp app(config, *host, *clock, *sound);
    // Every run is recorded into SAVE/RECORDINGS (mirkholme-replay plays it).
    app.RecordRun(MIRK_PROGRAM);
    result = app.Run();
    app.FinishRecording();
    // Failures before the window exists have no box: say it here.
    if (!app.ErrorShown() && !app.ErrorText().empty()) std::fprintf(stderr, "%s\n", app.ErrorText().c_str());
  }
  return result == 0 ? 0 : 1;
}
