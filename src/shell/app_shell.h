#pragma once
// The application framework under the game: the main window, the display and
// its back buffer, keyboard input, the frame timer, the frame thread that
// steps and presents frames, suspension on minimise, and the error box.
//
// Threads: Run, WindowProc and the key and mouse hooks run on the window
// thread (the one that calls Run); StepFrame, Flip and the frame pacing run
// on the frame thread. The flags shared by the two are atomic words.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "shell/auto_event.h"
#include "shell/clock.h"
#include "shell/display_kit.h"
#include "shell/result.h"
#include "shell/window_host.h"

// Filled by the program entry point and copied into the shell.
struct AppConfig {
  uint32_t instance = 0;           // must be nonzero
  const char* title = nullptr;     // window title, must be non-null
  uint32_t framesPerSecond = 0;    // must be nonzero
  uint32_t displayFlags = 0;       // DISPLAY_FULLSCREEN (2) = full-screen presentation
  uint32_t displayMode = 0;        // nonzero: SetDisplayMode before opening
  uint32_t acceptDoubleClicks = 0; // nonzero: double clicks are delivered
  uint32_t iconId = 0;             // nonzero: the game's icon (ICON_PATH)
  uint32_t windowStyle = 0;        // windowed only: style bits; 0 = resizable frame
  uint32_t hideCursorInClient = 0; // windowed only: hide the cursor over the client area
  std::string iconPath;            // the icon's file; "" = ICON_PATH
  PresentScaling scaling = PresentScaling::Whole;
  PresentPath presentPath = PresentPath::Automatic;
  BoundKeys fullScreenKeys = CKeyBindings::DefaultKeysOf(KeyCommand::FullScreen);
};

// StepFrame flags.
inline constexpr uint32_t FRAME_LATE = 1;     // the timer reported the previous frame late
inline constexpr uint32_t FRAME_RESUMED = 2;  // first frame after a suspension

// The window icon (made by the media generator; missing = no icon).
inline constexpr const char* ICON_PATH = "MEDIA/IMAGES/icon.png";
// The resizable-frame bit of windowStyle.
inline constexpr uint32_t WINDOW_STYLE_SIZEFRAME = 0x40000;
// Texts of SetError.
inline constexpr const char* ERROR_INVALID_TEXT = "Invalid error code description.";

class CAppShell : private IWindowTarget {
 public:
  CAppShell(const AppConfig& config, IWindowHost& host, IClock& clock);
  ~CAppShell() override;
  CAppShell(const CAppShell&) = delete;
  CAppShell& operator=(const CAppShell&) = delete;

  // The whole application life; 0 after an orderly end, else the failing
  // step's code. Call once, on the thread that pumps the window's messages.
  virtual int32_t Run();
  // Ends the frame thread after its current step; safe from either thread.
  virtual int32_t RequestQuit();
  virtual int32_t RequestSuspend();
  // Skips the frame step of the next `count` frames; 0 is refused (E_FAIL).
  virtual int32_t SetFrameSkip(uint32_t count);
  // Sets the display mode; the frame thread applies it when it runs.
  virtual int32_t ChangeDisplayMode(uint32_t mode);
  // Composes the error text shown at close; the last one set wins.
  virtual int32_t SetError(const char* text, int32_t code);
  // Run calls it once the window exists, before the display opens: an
  // application may begin there what needs no display (reading its
  // pictures), to have it by InitInstance.
  virtual void OnWindowCreated();
  virtual int32_t OnDisplayOpened();
  virtual int32_t OnShutdown();
  virtual int32_t InitInstance(CDisplay& display, uint32_t instance);
  // One frame; a negative result ends the program.
  virtual int32_t StepFrame(CSurface& backBuffer, uint32_t flags);
  virtual int32_t OnKeyDown(uint32_t key, const KeyList& keyList);
  virtual int32_t OnKeyUp(uint32_t key, const KeyList& keyList);
  // Positions are logical screen coordinates.
  virtual int32_t OnMouseDown(int x, int y);
  virtual int32_t OnMouseUp(int x, int y);
  virtual int32_t OnDoubleClick(int x, int y);
  virtual int32_t OnMouseMove(int x, int y);
  // The message table; messages it does not take get the host's default.
  virtual int64_t WindowProc(IWindowHost* window, uint32_t message, uint64_t wParam, int64_t lParam);

  // For tests and the entry point.
  const std::string& ErrorText() const { return errorText; }
  bool IsActive() const { return active.load() != 0; }
  bool IsQuitRequested() const { return quitRequested.load() != 0; }
  // True once the error text was shown in the box at close.
  bool ErrorShown() const { return errorShown; }
  const AppConfig& Config() const { return config; }
  // Full-screen presentation at the moment (Alt+Enter may switch it).
  bool IsFullScreen() const;

 protected:
  CDisplay display;
  CSurface* backBuffer = nullptr;  // the display's, fetched again whenever it may have changed
  CKeyInput input;
  CFrameTimer timer;
  IClock& clock;
  IWindowHost& host;

 private:
  int64_t HandleWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
  int32_t CreateWindow();
  int32_t OpenDisplay();
  void CloseDisplay();
  void CloseWindow();
  void FrameThread();
  void ApplyModeChange(bool& leave);
  void OnSuspendMessage();

  std::atomic<uint32_t> active{1};
  std::atomic<uint32_t> modeChangePending{0};
  std::atomic<uint32_t> suspendRequested{0};
  std::atomic<uint32_t> skipFrames{0};
  std::thread frameThread;
  std::atomic<uint32_t> quitRequested{0};
  std::atomic<uint32_t> suspendPending{0};
  CAutoResetEvent threadEndedEvent;
  CAutoResetEvent threadIdleEvent;
  CAutoResetEvent threadStartEvent;  // lets the frame thread begin (it starts held)
  std::string errorText;
  std::string windowClassName;
  AppConfig config;
  std::atomic<uint32_t> displayMode{0};
  std::atomic<bool> frameThreadRunning{false};
  bool errorShown = false;
};
