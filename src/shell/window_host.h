#pragma once
// The window seam: everything the shell asks of the desktop. The SDL host is
// the real one; the headless host lets tests post messages and read frames.
//
// Threads: the window thread creates the window, pumps and dispatches
// messages, minimises and destroys. PostMessage and Present may be called
// from any thread.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "shell/answers.h"
#include "shell/key_bindings.h"
#include "shell/keys.h"
#include "shell/screen_text.h"

// Message codes the host translates its events into (the desktop's own
// numbering, so the shell's message table reads as usual).
enum : uint32_t {
  MSG_NULL = 0x0000,
  MSG_CREATE = 0x0001,
  MSG_DESTROY = 0x0002,
  MSG_SIZE = 0x0005,          // wParam: size type
  MSG_ACTIVATE = 0x0006,      // low word of wParam: nonzero = activated
  MSG_QUIT = 0x0012,
  MSG_SETCURSOR = 0x0020,     // low word of lParam: hit-test code
  MSG_NCHITTEST = 0x0084,
  MSG_KEYDOWN = 0x0100,       // wParam: virtual-key code; lParam bit 30: auto-repeat
  MSG_KEYUP = 0x0101,
  MSG_SYSCOMMAND = 0x0112,    // wParam & 0xFFF0: command
  MSG_MOUSEMOVE = 0x0200,     // lParam: x in the low word, y in the high word
  MSG_LBUTTONDOWN = 0x0201,
  MSG_LBUTTONUP = 0x0202,
  MSG_LBUTTONDBLCLK = 0x0203,
  SUSPEND_MESSAGE = 1025,
  MSG_CHOSEN_KEY = 1026,      // wParam: the key the game reads, chosen on the touch screen
  MSG_PAD_BUTTON = 1027,      // wParam: a PadButton (shell/pad.h) pressed
  // wParam: the pads there are now; lParam 1: the game shows their choices
  // in a panel beside the picture (frames then come wider than 640, up to
  // MAX_FRAME_WIDTH); 0: the host shows the offered answers its own way.
  MSG_PAD_COUNT = 1028,
};

// Size types of MSG_SIZE.
enum : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXHIDE = 4 };
// System commands of MSG_SYSCOMMAND.
enum : uint32_t {
  SC_SIZE = 0xF000,
  SC_MOVE = 0xF010,
  SC_MINIMIZE = 0xF020,
  SC_MAXIMIZE = 0xF030,
  SC_CLOSE = 0xF060,
  SC_KEYMENU = 0xF100,
  SC_MONITORPOWER = 0xF170,
};
// Hit-test codes.
enum : uint32_t { HT_CLIENT = 1 };
// The auto-repeat bit of a key-down message's lParam.
inline constexpr int64_t KEY_REPEAT_BIT = int64_t(1) << 30;

// The keys a host hands to the game, as virtual-key codes: letters, the
// digit row, the keypad digits, Return, Backspace, Esc, Space, the arrows,
// F1-F12, keypad plus and minus, '=' and '-', Page Up and Page Down (the
// message log's; the flow drops them elsewhere). Every other key stays the
// desktop's.
inline constexpr bool IsGameKey(uint32_t key) {
  return IsLetterKey(key) || IsDigitKey(key) || (key >= KEY_PAD_0 && key <= KEY_PAD_9) || key == KEY_RETURN ||
         key == KEY_BACKSPACE || key == KEY_ESCAPE || key == KEY_SPACE || (key >= KEY_LEFT && key <= KEY_DOWN) ||
         (key >= KEY_F1 && key <= KEY_F12) || key == KEY_ADD || key == KEY_SUBTRACT || key == KEY_OEM_PLUS ||
         key == KEY_OEM_MINUS || key == KEY_PAGE_UP || key == KEY_PAGE_DOWN;
}

// Packs a position into lParam as the desktop does (low word x, high word y).
inline constexpr int64_t MakePointParam(int x, int y) {
  return int64_t((uint32_t(uint16_t(x))) | (uint32_t(uint16_t(y)) << 16));
}

struct ShellMessage {
  uint32_t message = MSG_NULL;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};

// Whoever receives the window's messages (the shell).
class IWindowTarget {
 public:
  virtual ~IWindowTarget() = default;
  virtual int64_t HandleWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
};

// Window creation.
inline constexpr uint32_t WINDOW_FULLSCREEN = 1;    // desktop-sized, topmost, no frame
inline constexpr uint32_t WINDOW_RESIZABLE = 2;     // windowed: resizable frame
inline constexpr uint32_t WINDOW_DOUBLECLICKS = 4;  // deliver double clicks

// How the 640x480 logical screen is scaled into the window or the screen.
enum class PresentScaling : uint8_t {
  Whole,  // by whole numbers only, crisp pixels (below 1x: shrunk to fit)
  Fill,   // as large as the output allows, keeping the shape
};

// How frames reach the screen. Both look the same; they differ in cost.
enum class PresentPath : uint8_t {
  Automatic,    // the graphics card where there is one, else the framebuffer
  Accelerated,  // always through the graphics driver
  Framebuffer,  // always drawn in memory and copied to the window
};

struct WindowDesc {
  const char* title = "";
  uint32_t flags = 0;
  const char* iconPath = nullptr;  // PNG; missing file = no icon
  PresentScaling scaling = PresentScaling::Whole;
  PresentPath path = PresentPath::Automatic;
  uint32_t iconId = 0;             // the program's icon resource, where programs have them
  // The keys that switch full screen (the player's bindings); the host
  // takes them, the game never sees them.
  BoundKeys fullScreenKeys = CKeyBindings::DefaultKeysOf(KeyCommand::FullScreen);
};

// What WaitMessage woke for.
enum class WaitResult { Message, Timeout, Failed };

class IWindowHost {
 public:
  virtual ~IWindowHost() = default;

  // Registers the window class; false on failure.
  virtual bool RegisterWindowClass(const char* className) = 0;
  // Creates the window and delivers MSG_CREATE to `target`, which then gets
  // every message dispatched for the window. False on failure.
  virtual bool CreateMainWindow(const WindowDesc& desc, IWindowTarget* target) = 0;
  virtual bool HasWindow() const = 0;
  // Gives the window the keyboard focus and shows it.
  virtual void ShowMainWindow() = 0;
  // Sends MSG_DESTROY to the target, then destroys the window.
  virtual void DestroyMainWindow() = 0;

  // Waits until a message is queued or `timeoutMs` has passed.
  virtual WaitResult WaitMessage(uint32_t timeoutMs) = 0;
  // Removes the next queued message; false when none is waiting.
  virtual bool PeekMessage(ShellMessage& out) = 0;
  // Hands a message to the window's target (on the window thread).
  virtual int64_t DispatchMessage(const ShellMessage& msg) = 0;
  // Queues a message for the window thread; safe from any thread.
  virtual bool PostMessage(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
  // The desktop's own handling of a message the shell does not take.
  virtual int64_t DefaultWindowProc(uint32_t message, uint64_t wParam, int64_t lParam) = 0;

  virtual void MinimiseWindow() = 0;
  // True while the window presents full screen (Alt+Enter may change it).
  virtual bool IsFullScreen() const = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  // The cursor's position in window coordinates.
  virtual void GetCursorPosition(int& x, int& y) = 0;

  // Presentation of the 640x480 logical screen. OpenPresenter fails with a
  // negative code when nothing can be shown.
  virtual int32_t OpenPresenter(uint32_t displayFlags) = 0;
  // Takes a copy of one frame of 0x00RRGGBB pixels; any thread. The display
  // hands over every flip, so a host
  // - keeps the newest frame it was given, and shows it: a later frame that
  //   would correct a lost one may never come;
  // - drops a frame equal to the one it keeps (idle play flips the same
  //   picture forty times a second), except the first after SetPresenting
  //   switched presenting on, which it takes and shows whatever it holds;
  // - repaints the window from that kept frame by itself, at once, whenever
  //   the window needs it (exposed, resized, switched to or from full
  //   screen, restored, its drawing target lost), without waiting for a
  //   new frame.
  virtual void Present(const uint32_t* pixels, int width, int height) = 0;
  // A host that reads the screen's text out (the page's live region) says
  // so: the display then keeps the text of what it draws and hands it
  // over with the frames whose text changed. Hosts that do not cost the
  // game nothing for it.
  virtual bool WantsScreenText() const { return false; }
  // The text of the frame just handed over to Present, when it differs from
  // the last text given; the frame thread.
  virtual void PresentText(const std::vector<ScreenLine>& lines) { (void)lines; }
  // Stops and restarts presenting (the display kit's suspension).
  virtual void SetPresenting(bool presenting) = 0;
  virtual void ClosePresenter() = 0;
  // Window coordinates to logical screen coordinates, in place.
  virtual void DeviceToLogical(int& x, int& y) = 0;
  // The player chose on the settings page: another scaling, or full screen
  // or a window. Any thread; in force from the next frame, the kept frame
  // shown again at once.
  virtual void SetScaling(PresentScaling scaling) = 0;
  virtual void SetFullScreen(bool fullScreen) = 0;

  // The "Error" box: shown when a display exists, always written to stderr
  // (WriteErrorBoxLine).
  virtual void ShowErrorBox(const char* caption, const char* text) = 0;

  // The answers the open question takes (shell/answers.h), from the frame
  // thread whenever they change; none when nothing is asked. A host that
  // offers choices of its own (touch buttons) shows them; a choice is then
  // posted as MSG_CHOSEN_KEY. The set is the host's to copy.
  virtual void OfferAnswers(const AnswerSet&) {}
};

// An error box's caption and text as every host shows them: no caption reads
// "Error", no text reads empty.
inline const char* ErrorBoxCaptionOf(const char* caption) { return caption ? caption : "Error"; }
inline const char* ErrorBoxTextOf(const char* text) { return text ? text : ""; }

// The box's words on standard error, "<caption>: <text>", written by every
// host before (or instead of) its box, so that a run without a screen says them too.
inline void WriteErrorBoxLine(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", ErrorBoxCaptionOf(caption), ErrorBoxTextOf(text));
  std::fflush(stderr);
}
