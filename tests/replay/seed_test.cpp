// A fixed seed (--seed): the same keys take the same path however many
// frames the machine spends before each key, and a replay of the run takes
// it too. The title trembles and the death screen shakes by the generator
// every frame and the stats roll again by themselves every 6 s, so a loaded
// machine, stepping more frames before each key, would otherwise take
// another path.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "files/files.h"
#include "replay/final_state.h"
#include "replay/recording.h"
#include "replay/replay_player.h"
#include "replay/recording_text.h"
#include "shell/clock.h"
#include "shell/headless_host.h"
#include "shell/keys.h"
#include "shell/sound_kit.h"

namespace fs = std::filesystem;

namespace {

// How long the machine takes: the frames of 25 ms it steps on the title, at
// the stat roll (240 are 6 s: the stats' own time to roll again), after
// each key in play and on the death screen, and the clock's tick at start.
struct Machine {
  const char* what;
  uint32_t startTick;
  int titleFrames;
  int rollFrames;
  int playFrames;
  int deathFrames;
};
constexpr Machine kQuick{"quick", 1000, 1, 2, 3, 70};
constexpr Machine kLoaded{"loaded", 987654, 333, 650, 150, 411};

struct SeededRun {
  std::vector<int> firstRoll, secondRoll;  // the stats on the screen after S
  std::vector<std::string> atFirstRoll;   // the final-state lines after S
  std::vector<std::string> inPlay;        // after the walk
  std::vector<std::string> atSecondRoll;  // quit, death screen, Y, S again
  std::string recording;
};

// From the title a new hero on the second roll (a key rolls once more), a
// walk of fixed moves where a monster is fought and any other question taken
// with RET, then Q and Y (the hero ends, if he still lives), the death
// screen, Y, and S once more.
SeededRun Play(std::optional<uint32_t> seed, const Machine& machine, const std::string& recordTo = "") {
  CHeadlessHost host;
  CVirtualClock clock{machine.startTick};
  CRecordingSoundBackend sound;
  sound.AcceptMissingFiles(true);
  CDisplay display;
  const std::string save = files::MakeScratchFolder("mirk-seed");
  SeededRun run;
  {
    CDungeonApp app(GameConfig(), host, clock, sound, save);
    if (seed) app.FixSeed(*seed);
    if (!recordTo.empty()) app.RecordRunTo(recordTo, "test");
    app.InitInstance(display, 1);
    const auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        clock.Advance(25);
        app.StepFrame(app.Screen(), 0);
      }
    };
    const auto key = [&](uint32_t k, int then) {
      app.OnKeyDown(k, KeyList{});
      frames(then);
    };
    frames(machine.titleFrames);
    const auto stats = [&app] { return std::vector<int>(std::begin(app.rolledStats), std::end(app.rolledStats)); };
    key('S', machine.rollFrames);
    run.firstRoll = stats();
    run.atFirstRoll = DescribeFinalState(app);
    key('A', machine.rollFrames);  // any key but RET rolls again
    key(KEY_RETURN, 1);
    for (char c : std::string("SEEDED")) key(uint32_t(c), 1);
    key(KEY_RETURN, machine.playFrames);
    // The keys answer what the screen asks, as a player does: the same
    // path asks the same.
    // A key in play, then frames until play ends (a death: the death
    // screen shakes by the generator every frame).
    const auto inPlay = [&] { return app.GetFlowPhase() == PHASE_PLAY || app.GetFlowPhase() == PHASE_TELEPORT; };
    const auto playKey = [&](uint32_t k) {
      app.OnKeyDown(k, KeyList{});
      for (int i = 0; i < machine.playFrames && inPlay(); ++i) frames(1);
    };
    const auto answer = [&] {
      for (int i = 0; i < 40 && inPlay() && app.Game().PromptState() != PS_NONE; ++i)
        playKey(app.Game().PromptState() == PS_FIGHT_MENU ? 'F' : KEY_RETURN);
    };
    for (uint32_t k : {'D', 'D', 'X', 'W', 'A', 'S', 'D', 'X', 'W', 'W'}) {
      answer();
      if (inPlay()) playKey(k);
    }
    answer();
    run.inPlay = DescribeFinalState(app);
    if (app.GetFlowPhase() == PHASE_PLAY) {
      key('Q', machine.playFrames);
      key('Y', 1);
    }
    frames(machine.deathFrames);
    key('Y', machine.titleFrames);
    key('S', machine.rollFrames);
    run.secondRoll = stats();
    run.atSecondRoll = DescribeFinalState(app);
    app.FinishRecording();
  }
  std::error_code error;
  fs::remove_all(save, error);
  if (!recordTo.empty()) run.recording = ReadText(recordTo);
  return run;
}

TEST(FixedSeed, TheSameKeysTakeTheSamePathOnAQuickAndALoadedMachine) {
  const SeededRun quick = Play(4242, kQuick);
  const SeededRun loaded = Play(4242, kLoaded);
  EXPECT_EQ(quick.firstRoll, loaded.firstRoll);
  EXPECT_EQ(quick.atFirstRoll, loaded.atFirstRoll);
  EXPECT_EQ(quick.inPlay, loaded.inPlay);
  EXPECT_NE(quick.inPlay, SeededRun{}.inPlay);
  EXPECT_EQ(quick.atSecondRoll, loaded.atSecondRoll);
  // The second game begins as the first did.
  EXPECT_EQ(quick.firstRoll, quick.secondRoll);

  // Another seed, another path; and without a fixed seed the frames the
  // machine spent change the path, as the game was written, even from the
  // same tick at start.
  EXPECT_NE(Play(4243, kQuick).inPlay, quick.inPlay);
  Machine sameStart = kLoaded;
  sameStart.startTick = kQuick.startTick;
  EXPECT_NE(Play(std::nullopt, kQuick).firstRoll, Play(std::nullopt, sameStart).firstRoll);
}

TEST(FixedSeed, TheRecordingKeepsTheSeedAndItsReplayTakesThePath) {
  const std::string dir = files::MakeScratchFolder("mirk-seed-rec");
  ASSERT_FALSE(dir.empty());
  const SeededRun live = Play(90210, kLoaded, dir + "/run.mrec");
  EXPECT_NE(live.recording.find("\nseed 90210 fixed\nstart 987654\n"), std::string::npos) << live.recording;
  Recording recording;
  std::string error;
  ASSERT_TRUE(ParseRecording(live.recording, recording, error)) << error;
  EXPECT_TRUE(recording.fixedSeed);
  const std::string save = files::MakeScratchFolder("mirk-seed-replay");
  {
    CReplayPlayer player(recording, save);
    EXPECT_EQ(player.Play(), ReplayEnd::Finished) << player.Problem();
    EXPECT_EQ(player.FinalState(), live.atSecondRoll);
  }
  std::error_code ignored;
  fs::remove_all(save, ignored);
  fs::remove_all(dir, ignored);

  // A run whose seed came from the clock keeps the plain seed line.
  const std::string plain = files::MakeScratchFolder("mirk-seed-plain");
  const SeededRun clocked = Play(std::nullopt, kQuick, plain + "/run.mrec");
  EXPECT_EQ(clocked.recording.find(" fixed\n"), std::string::npos);
  EXPECT_NE(clocked.recording.find("\nseed 1000\nstart 1000\n"), std::string::npos) << clocked.recording;
  fs::remove_all(plain, ignored);
}

}  // namespace
