// Recording a run and playing it back: the keys reach the game at the same
// waits in both, the file survives a full disk and a missing folder, only the
// newest recordings are kept, and damaged recordings are refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "files/files.h"
#include "replay/final_state.h"
#include "replay/recording.h"
#include "replay/recording_text.h"
#include "replay/replay_player.h"
#include "replay/session_bot.h"

namespace fs = std::filesystem;

namespace {

// The folders made here go when the test program ends, also those of a
// test that returned early.
struct MadeFolders {
  std::vector<fs::path> paths;
  ~MadeFolders() {
    std::error_code ignored;
    for (const fs::path& path : paths) fs::remove_all(path, ignored);
  }
};
MadeFolders made;

// A new, empty folder of this test alone: its name has a random part, not
// the process number, which every program has the same under Node.
std::string Folder(const std::string& tag) {
  const std::string dir = files::MakeScratchFolder("mirk_rec_" + tag);
  EXPECT_FALSE(dir.empty()) << "no scratch folder for " << tag;
  made.paths.push_back(dir);
  return dir;
}

// Replays `text` headless in a fresh save folder; the final state, or the
// parse error prefixed with "refused: ".
std::vector<std::string> Replay(const std::string& text, const std::string& tag) {
  Recording recording;
  std::string error;
  if (!ParseRecording(text, recording, error)) return {"refused: " + error};
  const std::string save = Folder(tag);
  std::vector<std::string> state;
  {
    CReplayPlayer player(recording, save);
    if (player.Play() != ReplayEnd::Finished) return {"left: " + player.Problem()};
    state = player.FinalState();
  }
  fs::remove_all(save);
  return state;
}

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

std::string StateLine(const std::vector<std::string>& state, const std::string& prefix) {
  for (const std::string& line : state) {
    if (line.rfind(prefix, 0) == 0) return line;
  }
  return "";
}

// A short session with many keys, some of them in the pauses.
SessionPlan ShortLivePlan() {
  SessionPlan plan;
  plan.seed = 21;
  plan.chooserSeed = 4;
  plan.name = "TAM";
  plan.framesOfPlay = 600;
  plan.triesAgain = 2;
  plan.keyOdds = 50;
  return plan;
}

TEST(Recording, ALiveRunWithKeysInItsPausesReplaysToTheSameEnd) {
  const std::string save = Folder("live");
  const std::string file = save + "/run.mrec";
  const SessionPlan plan = ShortLivePlan();
  std::vector<std::string> live;
  int pauseKeys = 0;
  {
    SessionBot bot(plan, save, file);
    ASSERT_TRUE(bot.Run());
    bot.App().FinishRecording();
    live = DescribeFinalState(bot.App());
    pauseKeys = bot.Coverage().pauseKeys;
  }
  ASSERT_GT(pauseKeys, 0) << "the run should have keys cutting into pauses";
  const std::string text = ReadText(file);
  EXPECT_NE(text.find("\nP "), std::string::npos);
  EXPECT_NE(text.find("\nK "), std::string::npos);
  EXPECT_EQ(Replay(text, "live_replay"), live);
  fs::remove_all(save);
}

// Each modern-play setting on its own and all together: the live run, with
// keys cutting into its pauses, and its replay end alike, because the
// recording carries the settings (and, with skip_pauses, how long each ended
// pause held).
TEST(Recording, ARunWithTheModernPlaySettingsReplaysToTheSameEnd) {
  struct Case {
    const char* what;
    bool PlayOptions::*option;
  };
  const Case cases[] = {{"patient", &PlayOptions::patient},        {"type_ahead", &PlayOptions::typeAhead},
                        {"skip_pauses", &PlayOptions::skipPauses}, {"hold_stat_roll", &PlayOptions::holdStatRoll},
                        {"all four", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionPlan plan = ShortLivePlan();
    for (bool PlayOptions::*option : {&PlayOptions::patient, &PlayOptions::typeAhead, &PlayOptions::skipPauses,
                                      &PlayOptions::holdStatRoll}) {
      plan.settings.play.*option = c.option == nullptr || c.option == option;
    }
    const std::string save = Folder("options");
    const std::string file = save + "/run.mrec";
    std::vector<std::string> live;
    {
      SessionBot bot(plan, save, file);
      ASSERT_TRUE(bot.Run());
      bot.App().FinishRecording();
      live = DescribeFinalState(bot.App());
      EXPECT_GT(bot.Coverage().pauseKeys, 0);
    }
    const std::string text = ReadText(file);
    EXPECT_EQ(text.rfind("MREC " + std::to_string(kRecordingFormat) + " ", 0), 0u);
    if (c.option != nullptr) {
      EXPECT_NE(text.find(std::string("\nset ") + c.what + " = true\n"), std::string::npos);
    }
    // Kept from the pause, such keys reach the game at a frame wait.
    const bool kept = plan.settings.play.typeAhead || plan.settings.play.skipPauses;
    EXPECT_EQ(text.find("\nP ") == std::string::npos, kept);
    EXPECT_EQ(text.find("\nE ") != std::string::npos, plan.settings.play.skipPauses);
    EXPECT_EQ(Replay(text, "options_replay"), live);
    fs::remove_all(save);
  }
}

// The log and the map change no rule: a run that opened and paged them
// replays to the same end, and so does one that never did.
TEST(Recording, ARunThatOpenedTheLogAndTheMapReplaysToTheSameEnd) {
  for (bool automap : {false, true}) {
    SCOPED_TRACE(automap ? "automap" : "no automap");
    SessionPlan plan = ShortLivePlan();
    plan.pages = true;
    plan.seed = 13;
    plan.framesOfPlay = 1500;
    plan.settings.play.automap = automap;
    const std::string save = Folder("pages");
    const std::string file = save + "/run.mrec";
    std::vector<std::string> live;
    {
      SessionBot bot(plan, save, file);
      ASSERT_TRUE(bot.Run());
      bot.App().FinishRecording();
      live = DescribeFinalState(bot.App());
    }
    const std::string text = ReadText(file);
    EXPECT_NE(text.find(" 76\n"), std::string::npos) << "L was pressed";
    EXPECT_EQ(Replay(text, "pages_replay"), live);
    fs::remove_all(save);
  }
}

// A close of the window with save_on_close is an input like a key: the run
// that waited for its moment, saved and ended replays to the same end.
TEST(Recording, ACloseThatSavedTheHeroReplaysToTheSameEnd) {
  SessionPlan plan = ShortLivePlan();
  plan.seed = 13;
  plan.settings.play.saveOnClose = true;
  plan.closeAtFrame = 200;
  const std::string save = Folder("close");
  const std::string file = save + "/run.mrec";
  std::vector<std::string> live;
  {
    SessionBot bot(plan, save, file);
    ASSERT_TRUE(bot.Run());
    EXPECT_LT(bot.Coverage().frames, plan.framesOfPlay) << "the close ended the run";
    bot.App().FinishRecording();
    live = DescribeFinalState(bot.App());
  }
  const std::string text = ReadText(file);
  EXPECT_NE(text.find(" " + std::to_string(KEY_CLOSE_REQUEST) + "\n"), std::string::npos);
  EXPECT_NE(text.find("\nW 1\n"), std::string::npos) << "the hero was saved";
  EXPECT_EQ(Replay(text, "close_replay"), live);
  fs::remove_all(save);
}

// Keys the player chose reach the recording as the game's own keys: a run
// played with north and south, fight and evade, a stairway's up and down
// swapped replays, on the game's own keys, to the end it reached, and takes
// another path than the same keys on the game's own bindings.
TEST(Recording, ARunOnChosenKeysReplaysOnTheGamesOwn) {
  std::vector<KeyLine> lines;
  int number = 0;
  for (const char* text : {"north = X, Down", "south = W, Up", "fight = E", "evade = F", "up = D", "down = U"}) {
    const std::string line = text;
    const size_t equals = line.find('=');
    lines.push_back(KeyLine{++number, line, line.substr(0, equals), line.substr(equals + 1)});
  }
  std::vector<std::string> problems;
  SessionPlan plan = ShortLivePlan();
  const SessionPlan own = plan;
  plan.settings.keys = ChooseKeys(lines, problems);
  ASSERT_TRUE(problems.empty()) << problems[0];
  const std::string save = Folder("keys");
  const std::string file = save + "/run.mrec";
  std::vector<std::string> live;
  {
    SessionBot bot(plan, save, file);
    ASSERT_TRUE(bot.Run());
    bot.App().FinishRecording();
    live = DescribeFinalState(bot.App());
  }
  std::vector<std::string> ownEnd;
  {
    SessionBot bot(own, Folder("keys_own"), "");
    ASSERT_TRUE(bot.Run());
    ownEnd = DescribeFinalState(bot.App());
  }
  EXPECT_NE(live, ownEnd);
  const std::string text = ReadText(file);
  EXPECT_EQ(text.find("north"), std::string::npos);  // the bindings are no part of it
  EXPECT_EQ(Replay(text, "keys_replay"), live);
  fs::remove_all(save);
}

// A pause ended by a key holds in the replay as long as it held in the run,
// and the replay plays with the recorded settings; an old recording plays as
// one of all the defaults.
TEST(Recording, TheRecordedSettingsAndPauseEndsAreTheReplays) {
  // S on the title at 1050, whose 1000 ms hold a key ended after 300 ms; the
  // next step 100 ms later has 0.1 s of frame time (a full hold: none).
  const std::string ended =
      Sealed("set skip_pauses = true\nF 25\nK 0 83\nF 25\nE 1 300 300\nF 100\n", kTestRecordingHeader2);
  Recording recording;
  std::string error;
  ASSERT_TRUE(ParseRecording(ended, recording, error)) << error;
  EXPECT_TRUE(recording.settings.play.skipPauses);
  EXPECT_FALSE(recording.settings.play.patient);
  ASSERT_EQ(recording.events.size(), 5u);
  EXPECT_EQ(recording.events[3].held, 300u);
  const std::string save = Folder("ended");
  {
    CReplayPlayer player(recording, save);
    ASSERT_EQ(player.Play(), ReplayEnd::Finished) << player.Problem();
    EXPECT_EQ(player.App().Options().skipPauses, true);
    EXPECT_EQ(player.App().GetMenuStep(), MENU_STAT_ROLL);
    EXPECT_EQ(player.App().FrameTime(), 0.1f);
  }
  fs::remove_all(save);

  // Eight seconds of the stat roll: rolled again as written, held with
  // hold_stat_roll.
  const std::string rolls = "F 25\nK 0 83\nF 25\nF 25 320\n";
  const std::string held = Sealed("set hold_stat_roll = true\n" + rolls, kTestRecordingHeader2);
  EXPECT_NE(StateLine(Replay(Sealed(rolls), "rolls"), "generator"), StateLine(Replay(held, "held"), "generator"));
  EXPECT_EQ(Replay(Sealed(rolls), "old"),
            Replay(Sealed("set hold_stat_roll = false\n" + rolls, kTestRecordingHeader2), "new"));

  // A new character A, then ten seconds without a key: as written the game
  // acts by itself, a patient one does not.
  const std::string idle = "F 25\nK 0 83\nF 25\nK 0 13\nF 25\nK 0 65\nF 25\nK 0 13\nF 25\nF 25 400\n";
  const std::vector<std::string> written = Replay(Sealed(idle), "idle");
  const std::vector<std::string> patient = Replay(Sealed("set patient = true\n" + idle, kTestRecordingHeader2), "patient");
  EXPECT_EQ(StateLine(written, "name"), "name: A");
  EXPECT_NE(written, patient);
}

// On the title, S holds "START" for a second. A key that comes in that pause
// is the game's at once, and the title step clears it after the pause; the
// same key at the next frame wait re-rolls the stats. Both happen at the
// same tick, and the recording keeps them apart.
TEST(Recording, AKeyInAPauseAndTheSameKeyAtTheFrameWaitStayApart) {
  // Title frame, S, the frame that pauses 1000 ms; then 'Q' in that pause
  // at its last tick, or at the frame wait right after it.
  const std::string inPause = Sealed("F 25\nK 0 83\nF 25\nP 1 1000 81\nF 0\nF 25\n");
  const std::string atWait = Sealed("F 25\nK 0 83\nF 25\nK 1000 81\nF 0\nF 25\n");
  const std::vector<std::string> a = Replay(inPause, "tie_a");
  const std::vector<std::string> b = Replay(atWait, "tie_b");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(StateLine(a, "phase"), "phase: menu, stat roll");
  EXPECT_EQ(StateLine(b, "phase"), "phase: menu, stat roll");
  EXPECT_NE(StateLine(a, "generator"), StateLine(b, "generator")) << "only the key at the frame wait re-rolls";

  // The live game, keys put in the same places, agrees with each.
  for (bool duringPause : {true, false}) {
    SCOPED_TRACE(duringPause);
    CHeadlessHost host;
    CPauseKeyClock clock{1000};
    CRecordingSoundBackend sound;
    sound.AcceptMissingFiles(true);
    CDisplay display;
    const std::string save = Folder("tie_live");
    CDungeonApp app(GameConfig(), host, clock, sound, save);
    app.InitInstance(display, 1);
    app.Reseed(77);
    clock.duringPause = [&] {
      if (!duringPause) return false;
      clock.Advance(500);  // to the pause's last tick
      app.OnKeyDown('Q', KeyList{});
      clock.duringPause = nullptr;
      return true;
    };
    const auto frame = [&](uint32_t ms) {
      clock.Advance(ms);
      app.StepFrame(app.Screen(), 0);
    };
    frame(25);
    app.OnKeyDown('S', KeyList{});
    frame(25);
    if (!duringPause) app.OnKeyDown('Q', KeyList{});
    frame(0);
    frame(25);
    EXPECT_EQ(StateLine(DescribeFinalState(app), "generator"), StateLine(duringPause ? a : b, "generator"));
    fs::remove_all(save);
  }
}

TEST(Recording, DamagedRecordingsAreRefusedWithOneLine) {
  const std::string good = Sealed("F 25\nK 0 83\nF 25\nF 25 3\n= phase: menu, stat roll\n");
  ASSERT_EQ(Replay(good, "good").size(), 16u);
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  const std::string cutAtLine = good.substr(0, good.find("= "));
  std::string flipped = good;
  flipped[flipped.find("K 0 83") + 4] = '4';
  const Case cases[] = {
      {"empty", "", "not a Mirkholme recording"},
      {"garbage", "\x89PNG\r\n\x1a\n....", "not a Mirkholme recording"},
      {"another format", "MREC 4 1.07 test\nseed 1\nstart 0\nend 00000000\n", "format version 4"},
      {"format 0", "MREC 0 1.07 test\nseed 1\nstart 0\nend 00000000\n", "format version 0"},
      // The settings and pause ends of format 2.
      {"a setting in format 1", Sealed("set patient = true\n"), "unknown entry 'set'"},
      {"a pause end in format 1", Sealed("F 25\nE 1 0 0\n"), "unknown entry 'E'"},
      {"a setting of no name", Sealed("set colour = red\n", kTestRecordingHeader2), "line 4: damaged setting"},
      {"a damaged setting", Sealed("set patient = perhaps\n", kTestRecordingHeader2), "damaged setting"},
      {"an empty setting", Sealed("set\n", kTestRecordingHeader2), "damaged setting"},
      {"a setting after the first entry", Sealed("F 25\nset patient = true\n", kTestRecordingHeader2),
       "line 5: a setting after the first entry"},
      {"too many settings", Sealed(Repeat("set mute = true\n", kMaxSettingLines + 1), kTestRecordingHeader2),
       "more than 64 settings"},
      {"a damaged pause end", Sealed("F 25\nE 1 0\n", kTestRecordingHeader2), "damaged pause end entry"},
      {"pause ends out of order", Sealed("E 5 0 0\nP 4 0 13\n", kTestRecordingHeader2), "pause numbers go back"},
      // The settings page's changes of format 3.
      {"a setting change in format 2", Sealed("F 25\nV 1 mute = true\n", kTestRecordingHeader2), "unknown entry 'V'"},
      {"a setting change neither written nor not", Sealed("F 25\nV 2 mute = true\n", kTestRecordingHeader3),
       "damaged setting entry"},
      {"a change of no setting", Sealed("F 25\nV 1 colour = red\n", kTestRecordingHeader3), "damaged setting entry"},
      {"a change to nothing", Sealed("F 25\nV 1\n", kTestRecordingHeader3), "damaged setting entry"},
      {"cut in a line", good.substr(0, good.size() - 5), "cut short"},
      {"cut between lines", cutAtLine, "cut short (no end line)"},
      {"no seed", "MREC 1 1.07 test\n", "cut short"},
      {"a seed with another word", Sealed("", "MREC 2 1.07 test\nseed 7 sometimes\nstart 0\n"),
       "line 2: expected the seed"},
      {"a seed with two words", Sealed("", "MREC 2 1.07 test\nseed 7 fixed fixed\nstart 0\n"),
       "line 2: expected the seed"},
      {"a changed key", flipped, "checksum"},
      {"an unknown entry", Sealed("F 25\nZ 4\n"), "unknown entry"},
      {"a broken number", Sealed("F 25x\n"), "damaged frame entry"},
      {"a run too long", Sealed("F 25 99999999\n"), "damaged frame entry"},
      {"a bad name", Sealed("C ../ETC -\n"), "damaged character entry"},
      {"odd hex", Sealed("C BOB 0a0\n"), "damaged character entry"},
      {"a save neither made nor failed", Sealed("W 2\n"), "damaged save entry"},
      {"pauses out of order", Sealed("P 5 0 13\nP 4 0 13\n"), "pause numbers go back"},
      {"text after the end", good + "F 25\n", "after the end"},
      // Beyond what any run writes: refused where the limit is crossed.
      {"two hours of steps and more", Sealed("F 25 288000\nF 25\n"), "line 5: more than 288000 frame steps (2 hours"},
      {"more than 24 days", Sealed("F 25\nR 2073600000\n"), "line 5: the recording spans more than 24 days"},
      {"a line too long", Sealed("= " + std::string(kMaxRecordingLine, 'x') + "\n"), "line 4: longer than 4096"},
      {"entries without a step", Sealed("F 25\n" + Repeat("S 0\n", kMaxEntriesPerStep + 1)),
       "line 4101: more than 4096 entries without a frame step or a key"},
      {"a final state too long", Sealed(Repeat("= x\n", kMaxFinalStateLines + 1)), "line 68: more than 64 lines"},
      {"a character file longer than any", Sealed("C BOB " + Repeat("00", 252) + "\n"), "damaged character entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recording recording;
    std::string error;
    EXPECT_FALSE(ParseRecording(c.text, recording, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Read a few bytes at a time, the stream finds the same.
    CRecordingReader reader(false, 3);
    RecordedEvent event;
    if (reader.OpenText(c.text)) {
      while (reader.NextEvent(event)) {
      }
    }
    EXPECT_EQ(reader.Problem(), error);
  }
  // A run that died mid-way plays as far as it goes when asked.
  Recording partial;
  std::string error;
  EXPECT_TRUE(ParseRecording(cutAtLine + "F 2", partial, error, true)) << error;
  EXPECT_FALSE(partial.complete);
  EXPECT_EQ(partial.events.size(), 4u);
}

TEST(Recording, AKeyForAPauseTheGameNeverMakesIsNamed) {
  // On the title no pause comes before S.
  const std::vector<std::string> state = Replay(Sealed("F 25\nP 1 5 13\nF 25\n"), "astray");
  ASSERT_EQ(state.size(), 1u);
  EXPECT_NE(state[0].find("left: the game left the recorded path at line 5"), std::string::npos) << state[0];
}

TEST(Recording, AFullDiskOrNoFolderStopsTheRecordingNotTheGame) {
  for (const char* where : {"full disk", "no folder"}) {
    SCOPED_TRACE(where);
    const std::string save = Folder("disk");
    const bool full = std::string(where) == "full disk";
    if (!full) std::ofstream(save + "/RECORDINGS") << "a file where the folder should be";
    SessionPlan plan;
    plan.framesOfPlay = 200;
    testing::internal::CaptureStderr();
    SessionBot bot(plan, save, full ? "/dev/full" : SessionBot::kIntoSaveFolder);
    EXPECT_TRUE(bot.Run());
    bot.App().FinishRecording();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(bot.App().Recorder().Recording());
    EXPECT_NE(said.find(full ? "recording stopped" : "cannot record"), std::string::npos) << said;
    fs::remove_all(save);
  }
}

TEST(Recording, TheNewestFiftyOfItsOwnAreKept) {
  const std::string save = Folder("keep");
  const fs::path folder = fs::path(save) / "RECORDINGS";
  fs::create_directories(folder);
  for (int day = 1; day <= 55; ++day) {
    char name[32];
    std::snprintf(name, sizeof name, "2000%02d01-120000%s.mrec", day, day == 30 ? "_02" : "");
    std::ofstream(folder / name) << "old";
  }
  // The player's own files, named as the recorder never names one; the
  // first sorts before every recording.
  const char* theirs[] = {"notes.txt", "0-my-best-run.mrec", "20000101-120000-copy.mrec", "20000101-1200.mrec"};
  for (const char* name : theirs) std::ofstream(folder / name) << "kept";
  {
    CRecorder recorder;
    ASSERT_TRUE(recorder.Start(folder.string(), "test"));
    recorder.Frame(1);
    recorder.Finish({});
  }
  int recordings = 0;
  for (const auto& entry : fs::directory_iterator(folder)) recordings += entry.path().extension() == ".mrec";
  EXPECT_EQ(recordings, 50 + 3);
  EXPECT_FALSE(fs::exists(folder / "20000101-120000.mrec"));
  EXPECT_FALSE(fs::exists(folder / "20000601-120000.mrec"));
  EXPECT_TRUE(fs::exists(folder / "20000701-120000.mrec"));
  EXPECT_TRUE(fs::exists(folder / "20003001-120000_02.mrec"));
  for (const char* name : theirs) EXPECT_TRUE(fs::exists(folder / name)) << name;
  fs::remove_all(save);
}

TEST(Recording, SuspendAndResumeAreNotedAndChangeNothing) {
  const std::string save = Folder("suspend");
  const std::string file = save + "/run.mrec";
  CHeadlessHost host;
  CVirtualClock clock{1000};
  CRecordingSoundBackend sound;
  sound.AcceptMissingFiles(true);
  CDisplay display;
  std::vector<std::string> live;
  {
    CDungeonApp app(GameConfig(), host, clock, sound, save);
    app.RecordRunTo(file, "test");
    app.InitInstance(display, 1);
    for (int i = 0; i < 3; ++i) {
      clock.Advance(25);
      app.StepFrame(app.Screen(), 0);
    }
    app.WindowProc(&host, SUSPEND_MESSAGE, 0, 0);
    clock.Advance(4000);
    app.WindowProc(&host, MSG_ACTIVATE, 1, 0);
    clock.Advance(25);
    app.StepFrame(app.Screen(), 0);
    app.FinishRecording();
    live = DescribeFinalState(app);
  }
  const std::string text = ReadText(file);
  EXPECT_NE(text.find("\nS 0\nR 4000\nF 25\n"), std::string::npos) << text;
  // Told of no settings, the run records the defaults it played with.
  EXPECT_NE(text.find("\nstart 1000\nset start = program\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nset hold_stat_roll = false\n"), std::string::npos) << text;
  EXPECT_EQ(Replay(text, "suspend_replay"), live);
  fs::remove_all(save);
}

// From the title into play as TAM, up the stairs of the start cell to the
// inn and back down, then F1 and Y; false when the arrival did not offer the
// stairs.
bool ToTheInnBackAndSave(CDungeonApp& app, CVirtualClock& clock) {
  const auto key = [&](uint32_t k) { app.OnKeyDown(k, KeyList{}); };
  const auto frame = [&] {
    clock.Advance(25);
    app.StepFrame(app.Screen(), 0);
  };
  frame();
  key('S');
  frame();
  key(KEY_RETURN);
  frame();
  for (char c : std::string("TAM")) {
    key(uint32_t(c));
    frame();
  }
  key(KEY_RETURN);
  frame();
  if (app.Game().PromptState() != PS_STAIRS) return false;
  key('U');
  frame();
  if (app.Game().PromptState() != PS_INN) return false;
  for (uint32_t k : {KEY_RETURN, KEY_F1, uint32_t('Y')}) {
    key(k);
    frame();
  }
  return true;
}

TEST(Recording, ASaveThatFailedFailsAgainInTheReplay) {
  const std::string dir = Folder("failed_save");
  const std::string blocked = dir + "/SAVE";  // a file where the save folder should be
  std::ofstream(blocked) << "not a folder";
  const std::string file = dir + "/run.mrec";
  const auto run = [&](uint32_t seed, bool record, std::vector<std::string>* state) {
    CHeadlessHost host;
    CVirtualClock clock{1000};
    CRecordingSoundBackend sound;
    sound.AcceptMissingFiles(true);
    CDisplay display;
    CDungeonApp app(GameConfig(), host, clock, sound, blocked);
    if (record) app.RecordRunTo(file, "test");
    app.InitInstance(display, 1);
    app.Reseed(seed);
    const bool saved = ToTheInnBackAndSave(app, clock);
    app.FinishRecording();
    if (state != nullptr) *state = DescribeFinalState(app);
    return saved;
  };
  uint32_t seed = 1;
  while (seed < 300 && !run(seed, false, nullptr)) ++seed;
  ASSERT_LT(seed, 300u) << "no seed offers the stairs on arrival";
  std::vector<std::string> live;
  ASSERT_TRUE(run(seed, true, &live));
  // A failed save in the dungeon leaves the adventurer playing.
  EXPECT_EQ(StateLine(live, "phase"), "phase: play, prompt -1");
  const std::string text = ReadText(file);
  EXPECT_NE(text.find("\nW 0\n"), std::string::npos);
  // The replay's own save folder takes the file, yet the save fails there too.
  EXPECT_EQ(Replay(text, "failed_save_replay"), live);
  fs::remove_all(dir);
}

// `text` with its end line made again for what comes before it (a
// recording changed by hand that is otherwise sound).
std::string Resealed(const std::string& text) {
  const std::string body = text.substr(0, text.rfind("end ") );
  return body + EndLine(RecordingHash(body.data(), body.size()));
}

// A change on the settings page goes into the recording where it was made;
// the replay makes it again with the same keys and must meet it there, and
// never writes the player's settings file.
TEST(Recording, AChangeOnTheSettingsPageIsRecordedAndReplayedOnTheSamePath) {
  const std::string save = Folder("settings_page");
  const std::string file = save + "/run.mrec";
  const std::string settingsFile = save + "/settings.ini";
  WriteText(settingsFile, "# mine\nhold_stat_roll = false\n");
  CHeadlessHost host;
  CVirtualClock clock{1000};
  CRecordingSoundBackend sound;
  sound.AcceptMissingFiles(true);
  CDisplay display;
  std::vector<std::string> live;
  {
    CDungeonApp app(GameConfig(), host, clock, sound, save);
    app.RecordRunTo(file, "test");
    app.KeepSettingsIn(settingsFile);
    app.InitInstance(display, 1);
    app.Reseed(5);
    const auto key = [&](uint32_t k) {
      app.OnKeyDown(k, KeyList{});
      clock.Advance(25);
      app.StepFrame(app.Screen(), 0);
    };
    clock.Advance(25);
    app.StepFrame(app.Screen(), 0);
    key('O');
    while (std::string(SettingName(app.SettingsPage().Chosen())) != "hold_stat_roll") key(KEY_DOWN);
    key(KEY_RETURN);
    key(KEY_ESCAPE);
    key('S');
    // Ten seconds of a stat roll that waits.
    for (int i = 0; i < 400; ++i) {
      clock.Advance(25);
      app.StepFrame(app.Screen(), 0);
    }
    app.FinishRecording();
    live = DescribeFinalState(app);
  }
  EXPECT_EQ(ReadText(settingsFile), "# mine\nhold_stat_roll = true\n");
  const std::string text = ReadText(file);
  const std::string change = "\nV 1 hold_stat_roll = true\n";
  ASSERT_NE(text.find(change), std::string::npos) << text;
  EXPECT_NE(text.find("\nset hold_stat_roll = false\n"), std::string::npos) << "the run began without it";
  EXPECT_EQ(Replay(text, "settings_page_replay"), live);
  EXPECT_EQ(ReadText(settingsFile), "# mine\nhold_stat_roll = true\n") << "the replay wrote nothing";

  // The replay meets the recorded change, or leaves the path there.
  std::string other = text;
  other.replace(other.find(change), change.size(), "\nV 1 hold_stat_roll = false\n");
  EXPECT_NE(Replay(Resealed(other), "settings_other")[0].find(
                "left: the game left the recorded path at line "),
            std::string::npos);
  EXPECT_NE(Replay(Resealed(other), "settings_other")[0].find(
                ": the game changed hold_stat_roll = true, the recording hold_stat_roll = false"),
            std::string::npos);
  std::string none = text;
  none.replace(none.find(change), change.size(), "\n");
  EXPECT_NE(Replay(Resealed(none), "settings_none")[0].find("the recording did not"), std::string::npos);
  std::string extra = text;
  extra.replace(extra.find(change), change.size(), change + "V 1 mute = true\n");
  EXPECT_NE(Replay(Resealed(extra), "settings_extra")[0].find("the recording changed mute = true, the game did not"),
            std::string::npos);

  // Whether the file took the change is the recording's, not the replay's
  // (which writes none).
  std::string refused = text;
  refused.replace(refused.find(change), change.size(), "\nV 0 hold_stat_roll = true\n");
  const struct {
    std::string text;
    const char* note;
  } outcomes[] = {{text, "IN FORCE, WRITTEN TO SETTINGS.INI"}, {Resealed(refused), "IN FORCE; SETTINGS.INI NOT WRITTEN"}};
  for (const auto& outcome : outcomes) {
    Recording recording;
    std::string error;
    ASSERT_TRUE(ParseRecording(outcome.text, recording, error)) << error;
    const std::string replaySave = Folder("settings_outcome");
    {
      CReplayPlayer player(recording, replaySave);
      ASSERT_EQ(player.Play(), ReplayEnd::Finished) << player.Problem();
      EXPECT_TRUE(player.App().Options().holdStatRoll);
      EXPECT_EQ(player.App().SettingsPage().Note(), outcome.note);
    }
    fs::remove_all(replaySave);
  }
  fs::remove_all(save);
}

}  // namespace
