// The program entry: the game application on the platform's window host,
// real clock and sound, recording the run. MIRK_DISPLAY_FLAGS is the build's
// presentation (0x12 full screen, 0x10 windowed); the command line and the
// settings may choose the other.
#include <cstdio>
#include <string>
#include <vector>

#include "files/files.h"
#include "flow/command_line.h"
#include "flow/dungeon_app.h"
#include "flow/fallen.h"
#include "flow/game_folders.h"
#include "flow/settings.h"
#include "shell/media_check.h"
#include "shell/platform.h"
#include "view/media_folder.h"
#ifdef MIRK_PAD_SCRIPT
// Only the end-to-end test's own program (tests/e2e/pad) is built with it.
#include "pad_script.h"
#endif

#ifndef MIRK_DISPLAY_FLAGS
#define MIRK_DISPLAY_FLAGS 0x10
#endif
#ifndef MIRK_PROGRAM
#define MIRK_PROGRAM "mirkholme-windowed"
#endif

namespace {

constexpr uint32_t kFullScreenFlags = 0x12;
constexpr uint32_t kWindowedFlags = 0x10;

void Say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", MIRK_PROGRAM, line.c_str()); }

}  // namespace

int main(int argc, char** argv) {
#ifdef MIRK_PAD_SCRIPT
  const std::string padScript = TakePadScriptOption(argc, argv);
#endif
  files::TreatFileSizeLimitAsFullDisk();
  const files::CArguments arguments(argc, argv);
  const CommandLine line = ParseCommandLine(arguments.Count(), arguments.Values());
  if (!line.error.empty()) {
    Say(line.error + " (--help lists the options)");
    return 2;
  }
  const GameFolders folders = ChooseFolders(ThisRun(line.dataDir));
  if (line.help) {
    // The keys in force: the settings file as the game would read it (not
    // written when missing), its problems said as at a start.
    std::vector<std::string> notes;
    const Settings settings = folders.settings.empty() ? Settings{} : LoadSettings(folders.settings, false, notes);
    for (const std::string& note : notes) Say(note);
    std::fputs(HelpText(MIRK_PROGRAM, folders.data, folders.settings, settings.keys).c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("%s\n", VersionText().c_str());
    return 0;
  }
  const std::string fallenFile = files::JoinPath(folders.data, kFallenFileName);
  if (line.fallen) {
    const FallenRecord record = ReadFallen(fallenFile);
    std::fputs(FallenTable(record, fallenFile).c_str(), record.problem.empty() ? stdout : stderr);
    return record.problem.empty() ? 0 : 1;
  }

  std::vector<std::string> notes;
  const Settings settings =
      folders.settings.empty() ? Settings{} : LoadSettings(folders.settings, true, notes);
  PrepareDataFolder(folders, notes);
  const std::optional<uint32_t> seed = ChooseSeed(line, files::Environment("MIRKHOLME_SEED"), notes);
  for (const std::string& note : notes) Say(note);

  AppConfig config = GameConfig(
      StartsFullScreen(MIRK_DISPLAY_FLAGS == kFullScreenFlags, line, settings.start) ? kFullScreenFlags
                                                                                      : kWindowedFlags);
  config.iconPath = MediaFile(folders.media.folder, ICON_PATH);
  config.scaling = settings.scaling;
  config.presentPath = settings.renderer;
  config.fullScreenKeys = settings.keys.KeysOf(KeyCommand::FullScreen);

  std::unique_ptr<IWindowHost> host = CreateWindowHost();
  // Held while the game runs. A folder where no lock can be kept (read-only)
  // does not stop the game.
  files::CLockFile inUse;
  if (inUse.Take(files::JoinPath(folders.data, kInUseFileName)) == files::CLockFile::Result::Taken) {
    host->ShowErrorBox("Error", DataFolderInUseText(folders.data).c_str());
    return 1;
  }
  std::unique_ptr<IClock> clock = CreateRealClock();
  std::unique_ptr<ISoundBackend> sound = CreateSoundBackend();
  if (!folders.media.found) {
    // Without its pictures the game would show a black window: say what is
    // missing instead, and where it was looked for.
    host->ShowErrorBox("Error", MissingMediaFolderText(kMediaFolder, folders.media.looked).c_str());
    return 1;
  }
  int32_t result = 0;
  {
    CDungeonApp app(config, *host, *clock, *sound, folders.SaveFolder());
    app.SetMediaFolder(folders.media.folder);
    app.UseSettings(settings);
    app.KeepSettingsIn(folders.settings);
    if (seed) app.FixSeed(*seed);
    app.RecordFallenTo(fallenFile);
    // Every run is recorded into <data>/SAVE/RECORDINGS (mirkholme-replay plays it).
    app.RecordRun(MIRK_PROGRAM);
#ifdef MIRK_PAD_SCRIPT
    StartPadScript(padScript);
#endif
    result = app.Run();
#ifdef MIRK_PAD_SCRIPT
    StopPadScript();
#endif
    app.FinishRecording();
    // Failures before the window exists have no box: say it here.
    if (!app.ErrorShown() && !app.ErrorText().empty()) std::fprintf(stderr, "%s\n", app.ErrorText().c_str());
  }
  return result == 0 ? 0 : 1;
}
