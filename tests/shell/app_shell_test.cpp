// The application shell on the headless host and the virtual clock: Run and
// its failure paths, the frame thread, suspension, and the message table.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/app_shell.h"
#include "shell/headless_host.h"

namespace {

// A configuration Run accepts, which the tests then spoil or vary. Flags 0x10 ask for a window and
// 0x12 for full screen; 40 frames a second make 25 ms a frame, the figure behind the clock checks
// below.
AppConfig GameConfig(uint32_t displayFlags = 0x10) {
  AppConfig c;
  c.instance = 1;
  c.title = "MIRKHOLME 1.07";
  c.framesPerSecond = 40;
  c.displayFlags = displayFlags;
  c.displayMode = 2;
  c.iconId = 103;
  return c;
}

// An application that records what the shell asked of it.
class CRecordingApp : public CAppShell {
 public:
  using CAppShell::CAppShell;

  // Called at each frame step with its number (from 1); its result is the step's.
  std::function<int32_t(CRecordingApp&, int)> onStep;
  // What the start-up hooks answer. Zero lets the start go on; a test sets anything else before
  // Run to make that stage fail.
  int32_t openedResult = 0;
  int32_t initResult = 0;
  const char* initError = nullptr;

  int32_t OnDisplayOpened() override { return openedResult; }
  int32_t InitInstance(CDisplay&, uint32_t instance) override {
    ++inits;
    instanceSeen = instance;
    // The text is set before the failing result is returned, so the shell has something to show.
    // With no text set, a failure leaves the error text as it was.
    if (initError) SetError(initError, initResult);
    return initResult;
  }
  int32_t OnShutdown() override {
    ++shutdowns;
    return 0;
  }
  int32_t StepFrame(CSurface& screen, uint32_t flags) override {
    int n = steps.load() + 1;
    {
      // The lock ends before onStep runs. The mutex is not recursive, so a callback that asked for
      // Flags() under it would deadlock.
      std::lock_guard<std::mutex> lock(mutex);
      flagsSeen.push_back(flags);
    }
    // The top left pixel carries the step number, which lets a test tell a drawn frame from a
    // blank one.
    screen.SetPixel(0, 0, uint32_t(n));
    // Stored after the flags were recorded: whoever reads n here finds n entries in Flags(), the
    // last at index n - 1.
    steps.store(n);
    return onStep ? onStep(*this, n) : 0;
  }
  int32_t OnKeyDown(uint32_t key, const KeyList& list) override {
    std::lock_guard<std::mutex> lock(mutex);
    keysDown.push_back(key);
    // Overwritten at each key press, so it tells of the last one only. The mask keeps the index
    // within 0 to 255.
    heldAtKeyDown = list.down[key & 0xFF] != 0;
    return 0;
  }
  int32_t OnKeyUp(uint32_t key, const KeyList&) override {
    std::lock_guard<std::mutex> lock(mutex);
    keysUp.push_back(key);
    return 0;
  }
  int32_t OnMouseDown(int x, int y) override { return Mouse('D', x, y); }
  int32_t OnMouseUp(int x, int y) override { return Mouse('U', x, y); }
  int32_t OnDoubleClick(int x, int y) override { return Mouse('2', x, y); }
  int32_t OnMouseMove(int x, int y) override { return Mouse('M', x, y); }

  // Returns a copy made under the lock, because the frame thread may append while the test looks
  // at the result.
  std::vector<uint32_t> Flags() {
    std::lock_guard<std::mutex> lock(mutex);
    return flagsSeen;
  }
  std::vector<uint32_t> KeysDown() {
    std::lock_guard<std::mutex> lock(mutex);
    return keysDown;
  }

  // Atomic because the test thread polls them while the application is running.
  std::atomic<int> steps{0};
  std::atomic<int> inits{0};
  std::atomic<int> shutdowns{0};
  uint32_t instanceSeen = 0;
  bool heldAtKeyDown = false;
  // Has no locked accessor like the two lists below, so read it only after Finish has joined the
  // window thread.
  std::vector<uint32_t> keysUp;
  std::string mouse;

 private:
  // Appends one entry such as "D10,20 ", so the order, kind and position of the mouse calls can be
  // checked as a single string.
  int32_t Mouse(char kind, int x, int y) {
    mouse += kind + std::to_string(x) + "," + std::to_string(y) + " ";
    return 0;
  }
  std::mutex mutex;
  std::vector<uint32_t> flagsSeen;
  std::vector<uint32_t> keysDown;
};

// Polls `done` for up to a minute of real time (the frame thread of a
// sanitized build on a busy two-core machine can be that slow; the wait ends
// as soon as `done` holds).
bool WaitUntil(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs the application on its own window thread.
struct RunningApp {
  // The host and the clock come before the application because it is built from both, and members
  // are constructed in the order declared.
  CHeadlessHost host;
  CVirtualClock clock;
  CRecordingApp app;
  // 12345 means that Run has not returned yet. A Run that returned this very number would look as
  // if it were still going.
  std::atomic<int32_t> result{12345};
  std::thread thread;

  explicit RunningApp(AppConfig config = GameConfig()) : app(config, host, clock) {}
  void Start() {
    // The lambda keeps a pointer to this object, so the object must stay in place until the thread
    // is joined.
    thread = std::thread([this] { result.store(app.Run()); });
  }
  // Waits for Run to return; false when it does not within that minute.
  bool Finish() {
    bool ended = WaitUntil([this] { return result.load() != 12345; });
    // After a timeout the quit request alone may go unseen by a thread waiting for a message, so
    // an empty message follows to wake it. The join has no time limit and depends on Run answering
    // this.
    if (!ended) {
      app.RequestQuit();
      host.PostMessage(MSG_NULL, 0, 0);
    }
    thread.join();
    return ended;
  }
  ~RunningApp() {
    // A failed ASSERT leaves the test before Finish is called, and destroying a std::thread that
    // is still joinable would terminate the whole test program.
    if (thread.joinable()) Finish();
  }
};

TEST(AppShellError, ComposesTheErrorText) {
  struct Case {
    const char* text;
    int32_t code;
    const char* want;
    int32_t result;
  };
  // A null text wins over any code and is the one case that returns E_FAIL. The missing-library
  // code replaces the given text, even an empty one. Otherwise a nonzero code is appended in hex
  // without padding, so 11 becomes 0xb, and code 0 appends nothing.
  const Case cases[] = {
      {nullptr, 0, "Invalid error code description.", E_FAIL},
      {nullptr, KIT_MISSING_LIBRARY, "Invalid error code description.", E_FAIL},
      {"Could not open display.", KIT_MISSING_LIBRARY,
       "Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this device.", 0},
      {"", KIT_MISSING_LIBRARY,
       "Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this device.", 0},
      {"Could not open display.", E_FAIL, "Could not open display.\nError code=0x80004005.", 0},
      {"Could not retrieve backbuffer.", KIT_BACKBUFFER_LOST, "Could not retrieve backbuffer.\nError code=0xc86600f0.",
       0},
      {"Could not create primary thread.", 11, "Could not create primary thread.\nError code=0xb.", 0},
      {"Invalid configuration.", 0, "Invalid configuration.", 0},
  };
  CHeadlessHost host;
  CVirtualClock clock;
  CRecordingApp app(GameConfig(), host, clock);
  for (const Case& c : cases) {
    // Leaves an older text behind first, so a call that failed to replace it would show.
    app.SetError("an earlier text", 0);
    EXPECT_EQ(app.SetError(c.text, c.code), c.result);
    EXPECT_EQ(app.ErrorText(), c.want);
  }
}

TEST(AppShellRun, FailuresBeforeTheFrameThread) {
  struct Case {
    const char* name;
    std::function<void(AppConfig&, CHeadlessHost&, CRecordingApp&)> arrange;
    const char* text;   // errorText afterwards
    bool box;           // shown in the "Error" box
    int32_t result;
    bool shutdown;      // OnShutdown was called
  };
  const char* displayText = "Could not open display.\nError code=0xc8660140.";
  // The rows follow the start-up order. Failures up to the window return E_FAIL without a box, and
  // a display failure is the first to be shown in one. Once the display has opened, a failing hook
  // also brings the call to OnShutdown. The opened hook sets no text, so its -7 comes back with no
  // box.
  const Case cases[] = {
      {"no instance", [](AppConfig& c, CHeadlessHost&, CRecordingApp&) { c.instance = 0; },
       "Invalid configuration.", false, E_FAIL, false},
      {"no title", [](AppConfig& c, CHeadlessHost&, CRecordingApp&) { c.title = nullptr; },
       "Invalid configuration.", false, E_FAIL, false},
      {"no frame rate", [](AppConfig& c, CHeadlessHost&, CRecordingApp&) { c.framesPerSecond = 0; },
       "Invalid configuration.", false, E_FAIL, false},
      {"class", [](AppConfig&, CHeadlessHost& h, CRecordingApp&) { h.failRegister = true; },
       "Could not register main window class.", false, E_FAIL, false},
      {"window", [](AppConfig&, CHeadlessHost& h, CRecordingApp&) { h.failCreate = true; },
       "Could not create main window.", false, E_FAIL, false},
      {"display", [](AppConfig&, CHeadlessHost& h, CRecordingApp&) { h.presenterFailure = KIT_NO_DEVICE; },
       displayText, true, KIT_NO_DEVICE, false},
      {"opened hook", [](AppConfig&, CHeadlessHost&, CRecordingApp& a) { a.openedResult = -7; }, "", false, -7, true},
      {"init with text",
       [](AppConfig&, CHeadlessHost&, CRecordingApp& a) {
         a.initResult = E_FAIL;
         a.initError = "No media.";
       },
       "No media.\nError code=0x80004005.", true, E_FAIL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppConfig config = GameConfig();
    CHeadlessHost host;
    CVirtualClock clock;
    // The arrangement may change the config, so build the app after it.
    CRecordingApp probe(config, host, clock);
    // The probe is never run. It only gives the arrangement an application to write to, and its
    // three hook settings are copied to the real one below.
    c.arrange(config, host, probe);
    CRecordingApp app(config, host, clock);
    app.openedResult = probe.openedResult;
    app.initResult = probe.initResult;
    app.initError = probe.initError;
    EXPECT_EQ(app.Run(), c.result);
    EXPECT_EQ(app.ErrorText(), c.text);
    EXPECT_EQ(host.ErrorBoxes(), c.box ? 1 : 0);
    if (c.box) {
      EXPECT_EQ(host.ErrorBoxCaption(), "Error");
      EXPECT_EQ(host.ErrorBoxText(), c.text);
    }
    EXPECT_EQ(app.shutdowns.load(), c.shutdown ? 1 : 0);
    // No frame may be stepped after a failed start, and no window may be left behind, whichever
    // stage failed.
    EXPECT_EQ(app.steps.load(), 0);
    EXPECT_FALSE(host.HasWindow());
  }
}

TEST(AppShellRun, CloseCommandEndsTheFrameThreadAndRunReturnsZero) {
  RunningApp r;
  r.Start();
  ASSERT_TRUE(r.host.WaitForPresents(3, 5000));
  EXPECT_EQ(r.app.inits.load(), 1);
  EXPECT_EQ(r.app.instanceSeen, 1u);
  EXPECT_EQ(r.host.ClassName(), "MIRKHOLME 1.07 WndCls");
  EXPECT_STREQ(r.host.CreatedWith().title, "MIRKHOLME 1.07");
  // The mask covers both bits, so this requires the resizable bit to be set and the full-screen
  // bit to be clear.
  EXPECT_EQ(r.host.CreatedWith().flags & (WINDOW_FULLSCREEN | WINDOW_RESIZABLE), WINDOW_RESIZABLE);
  // The presented frame is the back buffer the step drew into.
  std::vector<uint32_t> frame = r.host.LastFrame();
  ASSERT_EQ(frame.size(), 640u * 480u);
  EXPECT_GT(frame[0], 0u);
  EXPECT_TRUE(r.host.HasWindow());  // the close command alone destroys nothing
  r.host.PostMessage(MSG_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(r.Finish());
  EXPECT_EQ(r.result.load(), 0);
  EXPECT_EQ(r.app.shutdowns.load(), 1);
  EXPECT_TRUE(r.host.WasDestroyed());
  EXPECT_EQ(r.host.ErrorBoxes(), 0);
  // Paced at 40 frames a second on the virtual clock.
  EXPECT_GE(r.clock.NowMs(), uint32_t(25 * (r.app.steps.load() - 1)));
}

TEST(AppShellRun, QuitMessageAndNegativeStepEndTheProgram) {
  {
    RunningApp r;
    // The callback is set before Start, so the window thread sees it complete. The -1 ends the
    // loop at step 5 but is not Run's result, which stays 0.
    r.app.onStep = [](CRecordingApp&, int n) { return n == 5 ? -1 : 0; };
    r.Start();
    ASSERT_TRUE(r.Finish());
    EXPECT_EQ(r.result.load(), 0);
    EXPECT_EQ(r.app.steps.load(), 5);
  }
  {
    RunningApp r;
    r.Start();
    ASSERT_TRUE(r.host.WaitForPresents(1, 5000));
    r.host.PostMessage(MSG_QUIT, 0, 0);
    ASSERT_TRUE(r.Finish());
    EXPECT_EQ(r.result.load(), 0);
  }
}

TEST(AppShellRun, ErrorSetDuringPlayIsShownAtAnOrderlyEnd) {
  RunningApp r;
  r.app.onStep = [](CRecordingApp& a, int n) {
    // The step itself returns 0, so the program ends through the quit request and not through a
    // failed step. The error must be shown all the same, and no third step may follow.
    if (n == 2) {
      a.SetError("The dungeon has collapsed.", 0);
      a.RequestQuit();
    }
    return 0;
  };
  r.Start();
  ASSERT_TRUE(r.Finish());
  EXPECT_EQ(r.result.load(), 0);
  EXPECT_EQ(r.app.steps.load(), 2);
  EXPECT_EQ(r.host.ErrorBoxes(), 1);
  EXPECT_EQ(r.host.ErrorBoxText(), "The dungeon has collapsed.");
}

TEST(AppShellRun, FlagsCarryLatenessAndSkippedFramesAreNotStepped) {
  RunningApp r;
  // Written by the callback during the run and read here only after Finish has returned.
  uint32_t firstStepAt = 0;
  uint32_t lastStepAt = 0;
  r.app.onStep = [&](CRecordingApp& a, int n) {
    if (n == 1) firstStepAt = r.clock.NowMs();
    if (n == 7) lastStepAt = r.clock.NowMs();
    // With 25 ms to a frame, the extra 40 ms make the next one late: step 4, at index 3 of the
    // flags, carries FRAME_LATE.
    if (n == 3) r.clock.Advance(40);  // this frame overruns
    if (n == 5) {
      // A skip of 0 is refused; the valid value that follows takes effect for the steps after this
      // one.
      EXPECT_EQ(a.SetFrameSkip(0), E_FAIL);
      EXPECT_EQ(a.SetFrameSkip(4), 0);
    }
    if (n == 7) return -1;
    return 0;
  };
  r.Start();
  ASSERT_TRUE(r.Finish());
  std::vector<uint32_t> flags = r.app.Flags();
  ASSERT_EQ(flags.size(), 7u);
  EXPECT_EQ(flags, (std::vector<uint32_t>{0, 0, 0, FRAME_LATE, 0, 0, 0}));
  // Seven steps, but four more frames were paced: ten frame waits from the
  // first step to the last. The skipped frames changed no pixel, so only the
  // six stepped frames that were flipped (the seventh ended the program) were
  // presented.
  EXPECT_GE(lastStepAt - firstStepAt, 10u * 25u);
  EXPECT_EQ(r.host.Presents(), 6u);
}

TEST(AppShellRun, DisplayModeChangeRunsOnTheFrameThread) {
  RunningApp r;
  r.app.onStep = [](CRecordingApp& a, int n) {
    // Mode 2 is the mode already configured, yet asking for it still initialises the application
    // again, which makes the second init counted below. Steps 3 and 4 show that play goes on
    // afterwards.
    if (n == 2) a.ChangeDisplayMode(2);
    return n == 4 ? -1 : 0;
  };
  r.Start();
  ASSERT_TRUE(r.Finish());
  EXPECT_EQ(r.app.inits.load(), 2);
  EXPECT_EQ(r.result.load(), 0);
}

TEST(AppShellRun, MinimiseSuspendsAndActivationResumes) {
  RunningApp r;
  r.Start();
  ASSERT_TRUE(r.host.WaitForPresents(3, 5000));
  // Activation while active does nothing.
  r.host.PostMessage(MSG_ACTIVATE, 1, 0);
  int before = r.app.steps.load();
  ASSERT_TRUE(WaitUntil([&] { return r.app.steps.load() > before + 2; }));
  // The one resume is the display's first opening; the activation above must not add another.
  EXPECT_EQ(r.host.Resumes(), 1);

  r.host.PostMessage(MSG_SIZE, SIZE_MINIMIZED, 0);
  // The handler minimises, closes input and suspends the display, in order.
  ASSERT_TRUE(WaitUntil([&] { return r.host.Minimises() == 1 && !r.host.Presenting(); }));
  EXPECT_FALSE(r.app.IsActive());
  // These baselines are taken only after the display is seen suspended, since the frame thread
  // could still step and present until then.
  int suspendedAt = r.app.steps.load();
  uint64_t presentsAt = r.host.Presents();
  uint32_t clockAt = r.clock.NowMs();
  // Let the idle frame thread go round (virtual 250 ms sleeps) a while.
  ASSERT_TRUE(WaitUntil([&] { return r.clock.NowMs() - clockAt > 5000; }));
  // More than 5000 virtual ms at 250 ms a sleep is over twenty idle rounds without a step.
  EXPECT_EQ(r.app.steps.load(), suspendedAt);
  EXPECT_EQ(r.host.Presents(), presentsAt);

  // Deactivation is no activation.
  r.host.PostMessage(MSG_ACTIVATE, 0, 0);
  r.host.PostMessage(MSG_ACTIVATE, 1, 0);
  // Three more steps guarantee that the two flag entries checked below exist.
  ASSERT_TRUE(WaitUntil([&] { return r.app.steps.load() >= suspendedAt + 3; }));
  EXPECT_TRUE(r.host.Presenting());
  EXPECT_EQ(r.host.Resumes(), 2);
  std::vector<uint32_t> flags = r.app.Flags();
  // Steps before the suspension fill the indexes below suspendedAt, so this entry belongs to the
  // first step after it.
  EXPECT_EQ(flags[size_t(suspendedAt)], FRAME_RESUMED);
  // (It may be late: the timer restarted at the activation, while the idle
  // thread was still asleep.)
  EXPECT_EQ(flags[size_t(suspendedAt) + 1] & FRAME_RESUMED, 0u);
  // The opening at start-up counts as a resume on the host but must not mark the first step as
  // resumed.
  for (int i = 0; i < suspendedAt; ++i) EXPECT_EQ(flags[size_t(i)] & FRAME_RESUMED, 0u);

  // RequestSuspend goes the same way, through the frame thread.
  r.app.RequestSuspend();
  ASSERT_TRUE(WaitUntil([&] { return r.host.Minimises() == 2; }));
  EXPECT_FALSE(r.app.IsActive());
  // Closing while suspended ends the program.
  r.host.PostMessage(MSG_SYSCOMMAND, SC_CLOSE, 0);
  // The frame thread is idling here and must still notice the request, or Finish would time out.
  ASSERT_TRUE(r.Finish());
  EXPECT_EQ(r.result.load(), 0);
}

TEST(AppShellRun, KeysReachTheGameOnceAutoRepeatIsDropped) {
  RunningApp r;
  r.Start();
  ASSERT_TRUE(r.host.WaitForPresents(1, 5000));
  r.host.PostMessage(MSG_KEYDOWN, 'W', 0);
  r.host.PostMessage(MSG_KEYDOWN, 'W', KEY_REPEAT_BIT);
  // The repeat bit decides even when other bits are set beside it.
  r.host.PostMessage(MSG_KEYDOWN, 'W', KEY_REPEAT_BIT | 1);
  r.host.PostMessage(MSG_KEYUP, 'W', 0);
  r.host.PostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
  // Escape is posted last, so two recorded keys normally mean that the repeats have been dealt
  // with. Had one got through, the list would begin W, W and fail the comparison below.
  ASSERT_TRUE(WaitUntil([&] { return r.app.KeysDown().size() == 2; }));
  r.host.PostMessage(MSG_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(r.Finish());
  EXPECT_EQ(r.app.KeysDown(), (std::vector<uint32_t>{'W', KEY_ESCAPE}));
  EXPECT_EQ(r.app.keysUp, std::vector<uint32_t>{87});
  EXPECT_TRUE(r.app.heldAtKeyDown);  // the key list shows the key held
}

// The message table without Run: the same messages in both presentations.
TEST(AppShellWindowProc, FullScreenSwallowsFrameCommandsWindowedPassesThem) {
  struct Case {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    int64_t fullResult;  // -1: the desktop's default handling
    int64_t windowedResult;
  };
  const Case cases[] = {
      {MSG_SYSCOMMAND, SC_MOVE, 0, 1, -1},
      {MSG_SYSCOMMAND, SC_SIZE | 0x2, 0, 1, -1},  // low bits are masked off
      {MSG_SYSCOMMAND, SC_MAXIMIZE, 0, 1, -1},
      {MSG_SYSCOMMAND, SC_KEYMENU, 0, 1, -1},
      {MSG_SYSCOMMAND, SC_MONITORPOWER, 2, 1, -1},
      {MSG_SYSCOMMAND, SC_MINIMIZE, 0, -1, -1},
      {MSG_NCHITTEST, 0, 0, HT_CLIENT, -1},
      {MSG_SETCURSOR, 0, MakePointParam(HT_CLIENT, 0), 1, -1},
      {MSG_SETCURSOR, 0, MakePointParam(12, 0), 1, -1},  // hidden everywhere in full screen
      {0x7777, 0, 0, -1, -1},
  };
  // Bit 0x2 is the only difference between the two presentations. Host and application are new for
  // each case, so call counts and cursor state do not carry over.
  for (uint32_t flags : {0x12u, 0x10u}) {
    bool full = flags == 0x12;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (full ? "full " : "windowed ") << std::hex << c.message << " " << c.wParam);
      CHeadlessHost host;
      CVirtualClock clock;
      CRecordingApp app(GameConfig(flags), host, clock);
      WindowDesc desc;
      desc.flags = full ? WINDOW_FULLSCREEN : 0;
      host.CreateMainWindow(desc, nullptr);
      int64_t want = full ? c.fullResult : c.windowedResult;
      int64_t got = app.WindowProc(&host, c.message, c.wParam, c.lParam);
      // For -1 only the hand-over to the default handling is checked; the value it returns is not
      // compared.
      EXPECT_EQ(host.DefaultCalls(), want == -1 ? 1 : 0);
      if (want != -1) {
        EXPECT_EQ(got, want);
      }
      // The cursor disappears for the cursor message in full screen and for nothing else in the
      // table.
      EXPECT_EQ(host.CursorVisible(), !(full && c.message == MSG_SETCURSOR));
      EXPECT_FALSE(app.IsQuitRequested());
    }
  }
}

TEST(AppShellWindowProc, CloseSizeMouseAndCursorInClient) {
  CHeadlessHost host;
  CVirtualClock clock;
  AppConfig config = GameConfig();
  config.hideCursorInClient = 1;
  CRecordingApp app(config, host, clock);
  host.CreateMainWindow(WindowDesc{}, nullptr);

  EXPECT_EQ(app.WindowProc(&host, MSG_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_TRUE(app.IsQuitRequested());
  // Minimise and max-hide ask for a suspension; other sizes do not.
  for (uint64_t type : {SIZE_MINIMIZED, SIZE_MAXHIDE, SIZE_RESTORED, SIZE_MAXIMIZED}) {
    EXPECT_EQ(app.WindowProc(&host, MSG_SIZE, type, 0), 0);
  }
  ShellMessage msg;
  int suspends = 0;
  while (host.PeekMessage(msg)) suspends += msg.message == SUSPEND_MESSAGE;
  // Only the first two of the four sizes posted a suspension. Reading the queue until it is empty
  // also clears the way for the quit message checked at the end.
  EXPECT_EQ(suspends, 2);
  // The cursor hides over the client area only.
  EXPECT_EQ(app.WindowProc(&host, MSG_SETCURSOR, 0, MakePointParam(HT_CLIENT, 0)), 1);
  EXPECT_FALSE(host.CursorVisible());
  // Made visible again, so the next message shows that a hit outside the client area leaves the
  // cursor alone.
  host.SetCursorVisible(true);
  app.WindowProc(&host, MSG_SETCURSOR, 0, MakePointParam(2, 0));
  EXPECT_TRUE(host.CursorVisible());
  // Positions are 16-bit words; the mouse hooks get them converted.
  app.WindowProc(&host, MSG_LBUTTONDOWN, 0, MakePointParam(10, 20));
  // As a 16-bit word -3 is 65533, so the sign has to be restored before the hook sees it; this
  // happens when a drag ends left of the window.
  app.WindowProc(&host, MSG_LBUTTONUP, 0, MakePointParam(-3, 479));
  app.WindowProc(&host, MSG_LBUTTONDBLCLK, 0, MakePointParam(1, 2));
  app.WindowProc(&host, MSG_MOUSEMOVE, 0, MakePointParam(5, 6));
  EXPECT_EQ(app.mouse, "D10,20 U-3,479 21,2 M5,6 ");
  // The destroy message posts the quit message.
  EXPECT_EQ(app.WindowProc(&host, MSG_DESTROY, 0, 0), 0);
  ASSERT_TRUE(host.PeekMessage(msg));
  EXPECT_EQ(msg.message, uint32_t(MSG_QUIT));
}

}  // namespace
