// The application shell: Run, the frame thread, the message table and the
// error text.
#include "shell/app_shell.h"

#include <cstdio>
#include <system_error>

#include "shell/media_check.h"
#include "shell/platform.h"

namespace {

// The longest the pump sleeps before it looks at threadEndedEvent again, even when no message
// arrives.
constexpr uint32_t PUMP_TIMEOUT_MS = 250;
// How often the idle frame thread looks for a resume, so the first frame after one may start up to
// this much later.
constexpr uint32_t IDLE_STEP_MS = 250;

uint32_t LowWord(uint64_t v) { return uint32_t(v & 0xFFFF); }
// Positions are signed 16-bit words, as the desktop packs them.
int PointX(int64_t lParam) { return int(int16_t(uint16_t(uint64_t(lParam) & 0xFFFF))); }
// The cast through int16_t keeps the sign: an lParam of 0xFFFE0005 gives x = 5 and y = -2, a point
// above the client area.
int PointY(int64_t lParam) { return int(int16_t(uint16_t((uint64_t(lParam) >> 16) & 0xFFFF))); }

}  // namespace

// The configuration is copied, but the host and the clock are held by reference and must outlive
// the shell.
CAppShell::CAppShell(const AppConfig& appConfig, IWindowHost& windowHost, IClock& appClock)
    : timer(appClock), clock(appClock), host(windowHost), config(appConfig) {
  if (config.title) windowClassName = std::string(config.title) + " WndCls";
  displayMode.store(config.displayMode);
}

CAppShell::~CAppShell() {
  // The thread is still joinable only if Run did not reach its join. It may be held on
  // threadStartEvent, so the quit flag goes up first and the event then lets it run out.
  // Destroying a joinable std::thread would terminate the program.
  if (frameThread.joinable()) {
    quitRequested.store(1);
    threadStartEvent.Set();
    frameThread.join();
  }
}

int32_t CAppShell::RequestQuit() {
  quitRequested.store(1);
  return RESULT_OK;
}

int32_t CAppShell::RequestSuspend() {
  suspendRequested.store(1);
  return RESULT_OK;
}

// A new count replaces what is left of the old one; it does not add to it.
int32_t CAppShell::SetFrameSkip(uint32_t count) {
  if (count == 0) return E_FAIL;
  skipFrames.store(count);
  return RESULT_OK;
}

int32_t CAppShell::ChangeDisplayMode(uint32_t mode) {
  displayMode.store(mode);
  // A call made before OpenDisplay needs no flag, since OpenDisplay reads the stored mode itself.
  if (frameThreadRunning.load()) modeChangePending.store(1);
  return RESULT_OK;
}

int32_t CAppShell::SetError(const char* text, int32_t code) {
  if (!text) {
    errorText = ERROR_INVALID_TEXT;
    return E_FAIL;
  }
  // For this code the caller's text is dropped in favour of one that names the file to copy.
  if (code == KIT_MISSING_LIBRARY) {
    errorText = MissingOrIncorrect("file", "gx.dll", ". Please copy this file to the \\windows folder on this device.");
    return RESULT_OK;
  }
  errorText = text;
  if (code != 0) {
    char line[32];
    // The code prints as unsigned hex, so 16 gives 0x10 and -1 gives 0xffffffff.
    std::snprintf(line, sizeof line, "\nError code=0x%x.", uint32_t(code));
    errorText += line;
  }
  return RESULT_OK;
}

// The default hooks do nothing and report success, so an application overrides just those it
// needs.
void CAppShell::OnWindowCreated() {}
int32_t CAppShell::OnDisplayOpened() { return RESULT_OK; }
int32_t CAppShell::OnShutdown() { return RESULT_OK; }
int32_t CAppShell::InitInstance(CDisplay&, uint32_t) { return RESULT_OK; }
int32_t CAppShell::StepFrame(CSurface&, uint32_t) { return RESULT_OK; }
int32_t CAppShell::OnKeyDown(uint32_t, const KeyList&) { return RESULT_OK; }
int32_t CAppShell::OnKeyUp(uint32_t, const KeyList&) { return RESULT_OK; }
int32_t CAppShell::OnMouseDown(int, int) { return RESULT_OK; }
int32_t CAppShell::OnMouseUp(int, int) { return RESULT_OK; }
int32_t CAppShell::OnDoubleClick(int, int) { return RESULT_OK; }
int32_t CAppShell::OnMouseMove(int, int) { return RESULT_OK; }

bool CAppShell::IsFullScreen() const { return host.IsFullScreen(); }

int32_t CAppShell::Run() {
  if (config.instance == 0 || !config.title || config.framesPerSecond == 0) {
    SetError("Invalid configuration.", 0);
    return E_FAIL;
  }
  int32_t result = CreateWindow();
  if (Failed(result)) return result;
  OnWindowCreated();
  result = OpenDisplay();
  if (Failed(result)) {
    // OnShutdown is not called here, because OnDisplayOpened has not run yet.
    CloseWindow();
    return result;
  }
  result = OnDisplayOpened();
  if (Succeeded(result)) result = InitInstance(display, config.instance);
  if (Failed(result)) {
    // This is reached when either hook failed, so OnShutdown must cope with an InitInstance that
    // never ran.
    OnShutdown();
    CloseDisplay();
    CloseWindow();
    return result;
  }

  quitRequested.store(0);
  suspendPending.store(0);
  threadEndedEvent.Reset();
  threadIdleEvent.Reset();
  threadStartEvent.Reset();

  // The thread starts held on threadStartEvent, as a suspended thread would.
  frameThreadRunning.store(true);
  // The running flag is already up before the thread exists; set later, it could overwrite the
  // false the thread stores at its end.
  try {
    frameThread = std::thread([this] { FrameThread(); });
  } catch (const std::system_error& e) {
    frameThreadRunning.store(false);
    SetError("Could not create primary thread.", e.code().value());
    OnShutdown();
    CloseDisplay();
    CloseWindow();
    return E_FAIL;
  }
  clock.SleepMs(100);
  // The timer starts before the thread is let go, so the first frame is paced from a timer that is
  // already running.
  timer.StartTimer(config.framesPerSecond);
  threadStartEvent.Set();

  // Pump until the frame thread has ended; it posts a null message after
  // signalling, so the wait wakes at once.
  for (;;) {
    if (threadEndedEvent.TryWait()) break;
    WaitResult woke = host.WaitMessage(PUMP_TIMEOUT_MS);
    if (woke == WaitResult::Failed) {
      // Neither a failed wait nor MSG_QUIT leaves the outer loop. They just ask the frame thread
      // to stop, and pumping goes on until it has signalled its end.
      quitRequested.store(1);
      continue;
    }
    ShellMessage msg;
    while (host.PeekMessage(msg)) {
      if (msg.message == MSG_QUIT) {
        quitRequested.store(1);
        break;
      }
      host.DispatchMessage(msg);
    }
  }

  if (frameThread.joinable()) {
    frameThread.join();
    clock.SleepMs(100);
  }
  // The frame thread is joined by now, so OnShutdown and the closing steps cannot run beside a
  // StepFrame.
  int32_t shutdown = OnShutdown();
  CloseDisplay();
  CloseWindow();
  // After start-up only a failing OnShutdown makes Run fail; a negative StepFrame merely ends the
  // loop.
  return Failed(shutdown) ? shutdown : RESULT_OK;
}

int32_t CAppShell::CreateWindow() {
  if (!host.RegisterWindowClass(windowClassName.c_str())) {
    SetError("Could not register main window class.", 0);
    return E_FAIL;
  }
  WindowDesc desc;
  desc.title = config.title;
  // Full screen wins over windowStyle. In a window, style 0 or one with bit 0x40000 gives a
  // resizable frame, while 0x10000 alone gives a fixed one.
  if (config.displayFlags & DISPLAY_FULLSCREEN) {
    desc.flags |= WINDOW_FULLSCREEN;
  } else if (config.windowStyle == 0 || (config.windowStyle & WINDOW_STYLE_SIZEFRAME)) {
    desc.flags |= WINDOW_RESIZABLE;
  }
  if (config.acceptDoubleClicks) desc.flags |= WINDOW_DOUBLECLICKS;
  if (config.iconId) desc.iconPath = config.iconPath.empty() ? ICON_PATH : config.iconPath.c_str();
  desc.iconId = config.iconId;
  desc.scaling = config.scaling;
  desc.path = config.presentPath;
  desc.fullScreenKeys = config.fullScreenKeys;
  if (!host.CreateMainWindow(desc, this)) {
    SetError("Could not create main window.", 0);
    return E_FAIL;
  }
  host.ShowMainWindow();
  return RESULT_OK;
}

int32_t CAppShell::OpenDisplay() {
  int32_t result = RESULT_OK;
  uint32_t mode = displayMode.load();
  if (mode != 0) {
    result = display.SetDisplayMode(mode);
    if (Failed(result)) {
      SetError("Could not change display mode.", result);
      return result;
    }
  }
  result = display.OpenDisplay(host, config.displayFlags);
  if (Failed(result)) {
    SetError("Could not open display.", result);
    return result;
  }
  result = display.GetBackBuffer(backBuffer);
  if (Failed(result)) {
    SetError("Could not retrieve backbuffer.", result);
    return result;
  }
  // The key list is meaningful from the start, not only after a suspension.
  input.OpenInput();
  return RESULT_OK;
}

// The back buffer belongs to the display, so the pointer is cleared along with it.
void CAppShell::CloseDisplay() {
  input.CloseInput();
  display.CloseDisplay();
  backBuffer = nullptr;
}

void CAppShell::CloseWindow() {
  // Errors gathered during the run are shown here, while the window still exists. A Run that fails
  // before it has a window never gets here, and errorShown stays false.
  if (!errorText.empty()) {
    host.ShowErrorBox("Error", errorText.c_str());
    errorShown = true;
  }
  host.DestroyMainWindow();
}

// Runs on the frame thread between frames. InitInstance is called again for the new mode, so it
// must bear repeated calls; any failure sets leave, which ends the frame loop.
void CAppShell::ApplyModeChange(bool& leave) {
  int32_t result = display.SetDisplayMode(displayMode.load());
  if (Failed(result)) {
    SetError("Could not change display mode.", result);
    leave = true;
    return;
  }
  result = display.GetBackBuffer(backBuffer);
  if (Failed(result)) {
    SetError("Could not retrieve backbuffer.", result);
    leave = true;
    return;
  }
  if (Failed(InitInstance(display, config.instance))) {
    leave = true;
    return;
  }
  int x = 0;
  int y = 0;
  host.GetCursorPosition(x, y);
  // Posted rather than called, so OnMouseMove runs on the window thread and gets the cursor's
  // place in the new mode's coordinates.
  host.PostMessage(MSG_MOUSEMOVE, 0, MakePointParam(x, y));
  clock.SleepMs(10);
  timer.StartTimer(config.framesPerSecond);
  modeChangePending.store(0);
}

// Each pass applies a mode change, passes on a suspend request, steps, flips, waits for the timer
// and idles while inactive. Quit and active are read again between the stages, so a change made by
// the window thread takes effect within the pass.
void CAppShell::FrameThread() {
  threadStartEvent.Wait();
  RaiseThreadPriority();
  uint32_t flags = 0;
  auto quitting = [this] { return quitRequested.load() != 0; };
  while (!quitting()) {
    if (modeChangePending.load()) {
      bool leave = false;
      ApplyModeChange(leave);
      if (leave) break;
    }
    if (quitting()) break;
    if (suspendRequested.load()) {
      // OnSuspendMessage waits for this thread to go idle; called directly from here it would wait
      // for itself forever.
      host.PostMessage(SUSPEND_MESSAGE, 0, 0);
      suspendRequested.store(0);
    }
    if (quitting()) break;
    if (active.load()) {
      uint32_t skip = skipFrames.load();
      bool skipped = false;
      // Takes one from the count unless it is 0. A failed exchange reloads skip, so a count set
      // meanwhile by the other thread is not lost. With a count of 2, two passes go without
      // StepFrame but still flip and keep the frame time.
      while (skip > 0 && !(skipped = skipFrames.compare_exchange_weak(skip, skip - 1))) {
      }
      if (!skipped && StepFrame(*backBuffer, flags) < 0) break;
    }
    if (quitting()) break;
    if (active.load()) {
      if (display.Flip() == KIT_BACKBUFFER_LOST) display.GetBackBuffer(backBuffer);
    }
    // StepFrame has seen the flag by now; the wait below may raise it again for the next pass.
    flags &= ~FRAME_LATE;
    if (quitting()) break;
    if (active.load()) {
      if (timer.WaitForNextFrame() == KIT_FRAME_LATE) {
        flags |= FRAME_LATE;
        clock.SleepMs(1);
      }
    }
    flags &= ~FRAME_RESUMED;
    if (!active.load()) {
      // The suspend handler waits for this signal before it suspends the
      // display; it may set suspendPending a moment after clearing active,
      // so keep looking while idle.
      if (suspendPending.exchange(0)) threadIdleEvent.Set();
      while (!quitting() && !active.load()) {
        clock.SleepMs(IDLE_STEP_MS);
        if (suspendPending.exchange(0)) threadIdleEvent.Set();
      }
      flags |= FRAME_RESUMED;
    }
  }
  // A suspend handler may be waiting when the loop ends, so it is answered here as well.
  threadIdleEvent.Set();
  threadEndedEvent.Set();
  frameThreadRunning.store(false);
  host.PostMessage(MSG_NULL, 0, 0);
}

void CAppShell::OnSuspendMessage() {
  // A repeated suspend message finds the shell inactive and does nothing.
  if (!active.load()) return;
  // Set before active is cleared, so the frame thread finds the request as soon as it sees that it
  // is inactive.
  suspendPending.store(1);
  active.store(0);
  // Wait until the frame thread has finished its pass, so the display is
  // never suspended in the middle of a frame. Stop waiting if the thread has
  // ended, or never started: nothing would ever answer.
  while (!threadIdleEvent.WaitFor(50)) {
    if (!frameThreadRunning.load()) break;
  }
  host.MinimiseWindow();
  input.CloseInput();
  display.SuspendDisplay();
}

// The host's way in: it goes through the virtual WindowProc, so an override sees the messages
// first.
int64_t CAppShell::HandleWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
  return WindowProc(&host, message, wParam, lParam);
}

int64_t CAppShell::WindowProc(IWindowHost* window, uint32_t message, uint64_t wParam, int64_t lParam) {
  IWindowHost& w = window ? *window : host;
  switch (message) {
    case MSG_CREATE:
      return 0;
    case MSG_DESTROY:
      w.PostMessage(MSG_QUIT, 0, 0);
      return 0;
    case MSG_SIZE:
      if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE) w.PostMessage(SUSPEND_MESSAGE, 0, 0);
      return 0;
    case MSG_ACTIVATE:
      // A nonzero low word means the window is being activated. Setting active comes last, because
      // the frame thread may step and flip from that moment on.
      if (LowWord(wParam) != 0 && active.load() == 0) {
        input.OpenInput();
        display.ResumeDisplay();
        timer.StartTimer(config.framesPerSecond);
        active.store(1);
      }
      return 0;
    case MSG_SETCURSOR:
      if (IsFullScreen() || (config.hideCursorInClient && LowWord(uint64_t(lParam)) == HT_CLIENT)) {
        w.SetCursorVisible(false);
        return 1;
      }
      return w.DefaultWindowProc(message, wParam, lParam);
    case MSG_NCHITTEST:
      // With every point counted as client area, no border or caption can be grabbed in full
      // screen.
      if (IsFullScreen()) return HT_CLIENT;
      return w.DefaultWindowProc(message, wParam, lParam);
    case MSG_KEYDOWN: {
      // Auto-repeat is dropped, so a held key gives one OnKeyDown. The key is noted before the
      // list is read, so the list takes this press into account.
      if (lParam & KEY_REPEAT_BIT) return 0;
      uint32_t key = uint32_t(wParam);
      input.NoteKey(key, true);
      KeyList keys;
      input.GetKeyList(keys);
      OnKeyDown(key, keys);
      return 0;
    }
    case MSG_KEYUP: {
      uint32_t key = uint32_t(wParam);
      input.NoteKey(key, false);
      KeyList keys;
      input.GetKeyList(keys);
      OnKeyUp(key, keys);
      return 0;
    }
    case MSG_SYSCOMMAND:
      // The low four bits of the command are reserved for the system and must be masked off before
      // comparing: 0xF012 becomes 0xF010.
      switch (uint32_t(wParam) & 0xFFF0) {
        case SC_CLOSE:
          // The window is not destroyed here; Run does that once the frame thread has ended.
          quitRequested.store(1);
          return 0;
        case SC_SIZE:
        case SC_MOVE:
        case SC_MAXIMIZE:
        case SC_KEYMENU:
        case SC_MONITORPOWER:
          if (IsFullScreen()) return 1;
          return w.DefaultWindowProc(message, wParam, lParam);
        default:
          return w.DefaultWindowProc(message, wParam, lParam);
      }
    case MSG_MOUSEMOVE: {
      // Moves are ignored while suspended; the button messages below have no such check.
      if (!active.load()) return w.DefaultWindowProc(message, wParam, lParam);
      int x = PointX(lParam);
      int y = PointY(lParam);
      display.DeviceToLogical(x, y);
      OnMouseMove(x, y);
      return 0;
    }
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
    case MSG_LBUTTONDBLCLK: {
      int x = PointX(lParam);
      int y = PointY(lParam);
      display.DeviceToLogical(x, y);
      if (message == MSG_LBUTTONDOWN) OnMouseDown(x, y);
      if (message == MSG_LBUTTONUP) OnMouseUp(x, y);
      if (message == MSG_LBUTTONDBLCLK) OnDoubleClick(x, y);
      return 0;
    }
    case SUSPEND_MESSAGE:
      OnSuspendMessage();
      return 0;
    default:
      return w.DefaultWindowProc(message, wParam, lParam);
  }
}
