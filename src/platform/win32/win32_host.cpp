// The Win32 window host. The window procedure passes every message of the
// window to the shell as it came, except the few the host answers itself:
// painting, the frame hand-over, Alt+Enter, the window's smallest size, and
// keys the game has no use for.
#include "platform/win32/win32.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/win32_host.h"
#include "platform/win32/win32_pad.h"
#include "shell/display_kit.h"
#include "shell/key_table.h"
#include "shell/keys.h"
#include "shell/presentation.h"

// Key messages reach the game as they came: its key names are the desktop's.
static_assert(KEY_BACKSPACE == VK_BACK && KEY_RETURN == VK_RETURN && KEY_ESCAPE == VK_ESCAPE && KEY_SPACE == VK_SPACE);
static_assert(KEY_LEFT == VK_LEFT && KEY_UP == VK_UP && KEY_RIGHT == VK_RIGHT && KEY_DOWN == VK_DOWN);
static_assert(KEY_PAD_0 == VK_NUMPAD0 && KEY_PAD_9 == VK_NUMPAD9 && KEY_ADD == VK_ADD && KEY_SUBTRACT == VK_SUBTRACT);
static_assert(KEY_F1 == VK_F1 && KEY_F10 == VK_F10 && KEY_F11 == VK_F11 && KEY_F12 == VK_F12);
static_assert(KEY_OEM_PLUS == VK_OEM_PLUS && KEY_OEM_MINUS == VK_OEM_MINUS);
static_assert(KEY_PAGE_UP == VK_PRIOR && KEY_PAGE_DOWN == VK_NEXT);

namespace {

constexpr int WIDTH = LOGICAL_WIDTH;
constexpr int HEIGHT = LOGICAL_HEIGHT;
// Posted by Present: a frame waits to be shown.
constexpr UINT FRAME_WAITING_MESSAGE = WM_APP + 1;
// Posted when full screen lost its place: the window covers the monitor again.
constexpr UINT COVER_MONITOR_MESSAGE = WM_APP + 2;
// Posted by the settings page's choices: wParam 0 a scaling (lParam), 1 full
// screen (lParam 1) or a window (0).
constexpr UINT PRESENTATION_MESSAGE = WM_APP + 3;
// The pads' poll (win32_pad.h).
constexpr UINT_PTR PAD_TIMER = 1;
// How often a full-screen window takes its place back after one switch.
constexpr int COVER_TRIES = 3;
// The windowed styles: caption, system menu and minimise box, and the
// resizable frame when asked for.
constexpr DWORD STYLE_WINDOWED = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD STYLE_FULLSCREEN = WS_POPUP;

std::wstring Widen(const char* text) {
  if (!text || !*text) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring wide(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
  wide.resize(size_t(n - 1));
  return wide;
}

RECT MonitorRect(HWND window, bool workArea) {
  HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return RECT{0, 0, WIDTH, HEIGHT};
  return workArea ? info.rcWork : info.rcMonitor;
}

// The window rectangle whose client area is the first windowed size,
// centred in the monitor's work area.
RECT WindowedRect(HWND window, DWORD style) {
  const RECT work = MonitorRect(window, true);
  int w = WIDTH, h = HEIGHT;
  WindowedSize(int(work.right - work.left), int(work.bottom - work.top), w, h);
  RECT outer{0, 0, w, h};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  const int ow = int(outer.right - outer.left), oh = int(outer.bottom - outer.top);
  const int x = int(work.left) + std::max(0, (int(work.right - work.left) - ow) / 2);
  const int y = int(work.top) + std::max(0, (int(work.bottom - work.top) - oh) / 2);
  return RECT{x, y, x + ow, y + oh};
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

struct CWin32Host::State {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  DWORD windowThread = GetCurrentThreadId();
  std::wstring className;
  bool classRegistered = false;
  // Read by the frame thread too (Present, PostMessage).
  std::atomic<HWND> window{nullptr};
  bool created = false;  // WM_CREATE has come: the shell takes the messages
  IWindowTarget* target = nullptr;
  CWin32Host* owner = nullptr;
  std::atomic<bool> fullScreen{false};
  std::atomic<bool> presenting{false};
  bool presenterOpen = false;
  uint32_t swallowUp = 0;  // the key whose release goes with a full-screen switch
  BoundKeys fullScreenKeys = CKeyBindings::DefaultKeysOf(KeyCommand::FullScreen);
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  RECT windowedRect{};
  bool haveWindowedRect = false;
  PresentScaling scaling = PresentScaling::Whole;
  int coverTriesLeft = 0;

  // The message PeekMessage took last, for DispatchMessage.
  MSG peeked{};
  bool havePeeked = false;

  // The newest frame from the frame thread, kept for every repaint.
  CFrameMailbox frames;
  // Fill at a size that is no whole multiple: the kept frame filled
  // sharply at the picture's size, painted one to one.
  CSharpFill sharpFill;
  std::vector<uint32_t> fillPixels;
  int fillW = 0, fillH = 0;
  bool fillCurrent = false;  // fillPixels hold the kept frame
  int shownWidth = WIDTH;  // the picture's, or with a pad's panel beside it

  // The pads, polled on a timer of the window while XInput is there.
  CXInputPads pads;

  PresentRect ClientRect() const {
    RECT client{};
    if (!window || !GetClientRect(window, &client)) return PresentRect{0, 0, WIDTH, HEIGHT};
    return LetterboxRect(int(client.right), int(client.bottom), scaling, shownWidth);
  }

  void PollPads() {
    const uint32_t next = pads.Poll(uint32_t(GetTickCount()), [this](const ShellMessage& msg) {
      ToTarget(UINT(msg.message), WPARAM(msg.wParam), LPARAM(msg.lParam));
    });
    if (window) SetTimer(window, PAD_TIMER, next, nullptr);
  }

  // A frame of another width (a pad's panel beside the picture, or no
  // more) takes, in a window of a whole multiple of the old width, a window
  // of the same multiple of the new. Outside the mailbox's lock: resizing
  // paints the window again.
  void Rewiden() {
    const int width = frames.KeptWidth();
    if (width == 0 || width == shownWidth) return;
    const int was = shownWidth;
    shownWidth = width;
    RECT client{};
    if (fullScreen.load() || !window || IsIconic(window) || IsZoomed(window) || !GetClientRect(window, &client))
      return;
    const int scale = int(client.bottom) / HEIGHT;
    if (scale < 1 || int(client.right) != was * scale || int(client.bottom) != HEIGHT * scale) return;
    const RECT work = MonitorRect(window, true);
    if (width * scale > int(work.right - work.left) - 32) return;  // no room: a size smaller in the same window
    RECT outer{0, 0, width * scale, HEIGHT * scale};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The kept frame, scaled and letterboxed; black around it.
  void Paint(HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const PresentRect r = LetterboxRect(int(client.right), int(client.bottom), scaling, shownWidth);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const bool sharp = NeedsSharpFill(scaling, r, shownWidth);
    const auto paintFrame = [&](const uint32_t* pixels, int width) {
      if (width != shownWidth) return false;  // its width changed meanwhile: the next look takes it
      const RECT bars[4] = {{0, 0, client.right, r.y},
                            {0, r.y + r.h, client.right, client.bottom},
                            {0, r.y, r.x, r.y + r.h},
                            {r.x + r.w, r.y, client.right, r.y + r.h}};
      for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
      }
      if (sharp && (!fillCurrent || fillW != r.w || fillH != r.h)) {
        fillPixels.resize(size_t(r.w) * size_t(r.h));
        sharpFill.Scale(pixels, width, r.w, r.h, fillPixels.data(), size_t(r.w));
        fillW = r.w;
        fillH = r.h;
        fillCurrent = true;
      }
      const int sourceW = sharp ? r.w : width, sourceH = sharp ? r.h : HEIGHT;
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = sourceW;
      info.bmiHeader.biHeight = -sourceH;  // top row first
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;     // 0x00RRGGBB is blue, green, red, unused in memory
      info.bmiHeader.biCompression = BI_RGB;
      SetStretchBltMode(dc, COLORONCOLOR);  // nearest pixel
      StretchDIBits(dc, r.x, r.y, r.w, r.h, 0, 0, sourceW, sourceH, sharp ? fillPixels.data() : pixels, &info,
                    DIB_RGB_COLORS, SRCCOPY);
      return true;
    };
    // Straight from the kept frame (or its fill): the window needs no copy of
    // its own where it is shown by whole pixels.
    if (r.w <= 0 || r.h <= 0 || !frames.Show(paintFrame, true)) FillRect(dc, &client, black);
  }

  // On each new frame's notice (or a stranded one's).
  void ShowNewest() {
    Rewiden();
    fillCurrent = false;
    if (!window || !presenterOpen || !presenting.load()) {
      // Kept for the paint that comes when presenting is on again.
      frames.Show([](const uint32_t*, int) { return true; });
      return;
    }
    if (HDC dc = GetDC(window)) {
      Paint(dc);
      ReleaseDC(window, dc);
    }
  }

  int64_t ToTarget(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!target) return DefWindowProcW(window, message, wParam, lParam);
    return target->HandleWindowMessage(message, uint64_t(wParam), int64_t(lParam));
  }

  void PlaceFullScreen() {
    const RECT m = MonitorRect(window, false);
    SetWindowLongPtrW(window, GWL_STYLE, LONG_PTR(STYLE_FULLSCREEN | WS_VISIBLE));
    SetWindowPos(window, HWND_TOPMOST, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  }

  void PlaceWindowed() {
    const DWORD style = STYLE_WINDOWED | WS_THICKFRAME;
    SetWindowLongPtrW(window, GWL_STYLE, LONG_PTR(style | WS_VISIBLE));
    const RECT r = haveWindowedRect ? windowedRect : WindowedRect(window, style);
    SetWindowPos(window, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case FRAME_WAITING_MESSAGE:
        ShowNewest();
        return 0;
      case WM_TIMER:
        if (wParam != PAD_TIMER) break;
        PollPads();
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(window, &paint)) {
          Paint(dc);
          EndPaint(window, &paint);
        }
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
      case WM_GETMINMAXINFO: {
        if (fullScreen.load()) break;
        RECT smallest{0, 0, WIDTH / 2, HEIGHT / 2};
        AdjustWindowRectEx(&smallest, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE, 0);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{smallest.right - smallest.left, smallest.bottom - smallest.top};
        return 0;
      }
      case COVER_MONITOR_MESSAGE:
        if (fullScreen.load()) PlaceFullScreen();
        return 0;
      case PRESENTATION_MESSAGE:
        if (wParam == 0) {
          scaling = PresentScaling(lParam);
          InvalidateRect(window, nullptr, FALSE);
        } else if ((lParam != 0) != fullScreen.load()) {
          owner->ToggleFullScreen();
        }
        return 0;
      case WM_WINDOWPOSCHANGED: {
        // A window manager may still apply an older size after the switch
        // (seen with Wine): full screen takes the whole monitor back.
        RECT now{};
        const RECT m = MonitorRect(window, false);
        if (fullScreen.load() && !IsIconic(window) && GetWindowRect(window, &now) && !EqualRect(&now, &m) &&
            coverTriesLeft > 0) {
          --coverTriesLeft;
          PostMessageW(window, COVER_MONITOR_MESSAGE, 0, 0);
        }
        return ToTarget(message, wParam, lParam);
      }
      case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        if (wParam == SIZE_MINIMIZED) TraceHost("window minimised");
        return ToTarget(message, wParam, lParam);
      case WM_ACTIVATE:
        // A full-screen window that stays above everything would hide the
        // program the player switched to.
        if (fullScreen.load()) {
          SetWindowPos(window, LOWORD(wParam) == WA_INACTIVE ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return ToTarget(message, wParam, lParam);
      case WM_CLOSE:
        // Asked to close from outside the window's own menu: the same as its
        // close box.
        return ToTarget(WM_SYSCOMMAND, SC_CLOSE, 0);
      case WM_SYSKEYDOWN:
      case WM_KEYDOWN: {
        // The full-screen keys (the key table's) belong to the presentation,
        // not to the game, and so does the release of the key that switched.
        const bool alt = (lParam & (LPARAM(1) << 29)) != 0;
        if (IsFullScreenKey(alt ? uint32_t(wParam) | KEY_WITH_ALT : uint32_t(wParam), fullScreenKeys)) {
          if (!(lParam & (LPARAM(1) << 30))) owner->ToggleFullScreen();
          swallowUp = uint32_t(wParam);
          return 0;
        }
        if (message == WM_SYSKEYDOWN) {
          // F10 comes as a system key without Alt; with Alt the keys are the
          // desktop's (Alt+F4, Alt+Space).
          if (wParam == VK_F10 && !alt) return ToTarget(WM_KEYDOWN, wParam, lParam);
          return DefWindowProcW(window, message, wParam, lParam);
        }
        if (!IsGameKey(uint32_t(wParam))) return DefWindowProcW(window, message, wParam, lParam);
        return ToTarget(message, wParam, lParam);
      }
      case WM_SYSKEYUP:
      case WM_KEYUP:
        if (uint32_t(wParam) == swallowUp || IsFullScreenKey(uint32_t(wParam), fullScreenKeys)) {
          if (uint32_t(wParam) == swallowUp) swallowUp = 0;
          return 0;
        }
        if (IsGameKey(uint32_t(wParam)) && (message == WM_KEYUP || wParam == VK_F10))
          return ToTarget(WM_KEYUP, wParam, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
      case WM_NCDESTROY: {
        const LRESULT result = ToTarget(message, wParam, lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window = nullptr;
        created = false;
        return result;
      }
      default:
        break;
    }
    return ToTarget(message, wParam, lParam);
  }
};

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<CWin32Host::State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    state = static_cast<CWin32Host::State*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(state));
    state->window = window;
  }
  // Until the window exists for the shell (WM_CREATE), the desktop's own.
  if (state && message == WM_CREATE) state->created = true;
  if (!state || !state->created) return DefWindowProcW(window, message, wParam, lParam);
  return state->Handle(message, wParam, lParam);
}

}  // namespace

CWin32Host::CWin32Host() : state(std::make_unique<State>()) { state->owner = this; }

CWin32Host::~CWin32Host() {
  DestroyMainWindow();
  State& s = *state;
  if (s.classRegistered) UnregisterClassW(s.className.c_str(), s.instance);
  if (s.bigIcon) DestroyIcon(s.bigIcon);
  if (s.smallIcon) DestroyIcon(s.smallIcon);
}

bool CWin32Host::RegisterWindowClass(const char* className) {
  State& s = *state;
  if (!className || s.classRegistered) return false;
  s.className = Widen(className);
  if (s.className.empty()) return false;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProcedure;
  wc.hInstance = s.instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszClassName = s.className.c_str();
  s.classRegistered = RegisterClassExW(&wc) != 0;
  return s.classRegistered;
}

bool CWin32Host::CreateMainWindow(const WindowDesc& desc, IWindowTarget* target) {
  State& s = *state;
  if (!s.classRegistered || s.window) return false;
  const bool full = (desc.flags & WINDOW_FULLSCREEN) != 0;
  DWORD style = full ? STYLE_FULLSCREEN | WS_VISIBLE : STYLE_WINDOWED;
  if (!full && (desc.flags & WINDOW_RESIZABLE)) style |= WS_THICKFRAME;
  const DWORD exStyle = full ? WS_EX_TOPMOST : 0;
  const RECT r = full ? MonitorRect(nullptr, false) : WindowedRect(nullptr, style);
  s.fullScreen.store(full);
  s.scaling = desc.scaling;
  s.fullScreenKeys = desc.fullScreenKeys;
  s.target = target;
  s.windowThread = GetCurrentThreadId();
  const std::wstring title = Widen(desc.title);
  HWND window = CreateWindowExW(exStyle, s.className.c_str(), title.c_str(), style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, s.instance, &s);
  if (!window) {
    s.target = nullptr;
    s.window = nullptr;
    return false;
  }
  if (desc.flags & WINDOW_DOUBLECLICKS) SetClassLongPtrW(window, GCL_STYLE, GetClassLongPtrW(window, GCL_STYLE) | CS_DBLCLKS);
  // The program's icon resource, at the sizes the title bar and the task
  // switcher want.
  if (desc.iconId != 0) {
    const wchar_t* id = MAKEINTRESOURCEW(desc.iconId & 0xFFFF);
    s.bigIcon = static_cast<HICON>(LoadImageW(s.instance, id, IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                              GetSystemMetrics(SM_CYICON), 0));
    s.smallIcon = static_cast<HICON>(LoadImageW(s.instance, id, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), 0));
  }
  HICON fallback = LoadIconW(nullptr, IDI_WINLOGO);
  SendMessageW(window, WM_SETICON, ICON_BIG, LPARAM(s.bigIcon ? s.bigIcon : fallback));
  SendMessageW(window, WM_SETICON, ICON_SMALL, LPARAM(s.smallIcon ? s.smallIcon : fallback));
  // Without XInput no timer: nothing of the pads costs a thing.
  if (s.pads.Loaded()) SetTimer(window, PAD_TIMER, 0, nullptr);
  return true;
}

bool CWin32Host::HasWindow() const { return state->window != nullptr; }

uintptr_t CWin32Host::WindowHandle() const { return reinterpret_cast<uintptr_t>(state->window.load()); }

void CWin32Host::ShowMainWindow() {
  HWND window = state->window;
  if (!window) return;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(window);
  UpdateWindow(window);
}

void CWin32Host::DestroyMainWindow() {
  State& s = *state;
  if (!s.window) return;
  ClosePresenter();
  DestroyWindow(s.window);  // WM_DESTROY reaches the shell on the way
  s.window = nullptr;
  s.target = nullptr;
}

WaitResult CWin32Host::WaitMessage(uint32_t timeoutMs) {
  const DWORD woke = MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (woke == WAIT_OBJECT_0) return WaitResult::Message;
  if (woke == WAIT_TIMEOUT) return WaitResult::Timeout;
  return WaitResult::Failed;
}

bool CWin32Host::PeekMessage(ShellMessage& out) {
  State& s = *state;
  // A frame whose wake-up could not be posted is shown now: the display
  // sends no frame again that equals the last.
  if (s.frames.Stranded()) s.ShowNewest();
  if (!PeekMessageW(&s.peeked, nullptr, 0, 0, PM_REMOVE)) return false;
  s.havePeeked = true;
  out = ShellMessage{s.peeked.message, uint64_t(s.peeked.wParam), int64_t(s.peeked.lParam)};
  return true;
}

int64_t CWin32Host::DispatchMessage(const ShellMessage& msg) {
  State& s = *state;
  if (s.havePeeked && s.peeked.message == msg.message && uint64_t(s.peeked.wParam) == msg.wParam &&
      int64_t(s.peeked.lParam) == msg.lParam) {
    s.havePeeked = false;
    TranslateMessage(&s.peeked);
    return DispatchMessageW(&s.peeked);
  }
  // A message that did not come through the queue.
  if (s.window) return SendMessageW(s.window, msg.message, WPARAM(msg.wParam), LPARAM(msg.lParam));
  return s.target ? s.target->HandleWindowMessage(msg.message, msg.wParam, msg.lParam) : 0;
}

bool CWin32Host::PostMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
  State& s = *state;
  // The quit message belongs to the thread, so it outlives the window.
  if (message == MSG_QUIT || !s.window)
    return PostThreadMessageW(s.windowThread, message, WPARAM(wParam), LPARAM(lParam)) != 0;
  return PostMessageW(s.window, message, WPARAM(wParam), LPARAM(lParam)) != 0;
}

int64_t CWin32Host::DefaultWindowProc(uint32_t message, uint64_t wParam, int64_t lParam) {
  HWND window = state->window;
  if (!window) return 0;
  return DefWindowProcW(window, message, WPARAM(wParam), LPARAM(lParam));
}

void CWin32Host::MinimiseWindow() {
  if (state->window && !IsIconic(state->window)) ShowWindow(state->window, SW_MINIMIZE);
}

bool CWin32Host::IsFullScreen() const { return state->fullScreen.load(); }

void CWin32Host::SetCursorVisible(bool visible) { SetCursor(visible ? LoadCursorW(nullptr, IDC_ARROW) : nullptr); }

void CWin32Host::GetCursorPosition(int& x, int& y) {
  POINT p{WIDTH / 2, HEIGHT / 2};
  if (GetCursorPos(&p) && state->window) ScreenToClient(state->window, &p);
  x = int(p.x);
  y = int(p.y);
}

void CWin32Host::ToggleFullScreen() {
  State& s = *state;
  if (!s.window) return;
  const bool toFull = !s.fullScreen.load();
  s.coverTriesLeft = COVER_TRIES;
  if (toFull) {
    if (GetWindowRect(s.window, &s.windowedRect)) s.haveWindowedRect = true;
    s.fullScreen.store(true);
    s.PlaceFullScreen();
  } else {
    s.fullScreen.store(false);
    s.PlaceWindowed();
  }
  TraceHost(toFull ? "presenting full screen" : "presenting in a window");
  // The cursor follows at once, not at the next move of the mouse.
  s.ToTarget(WM_SETCURSOR, WPARAM(s.window.load()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  InvalidateRect(s.window, nullptr, FALSE);
}

int32_t CWin32Host::OpenPresenter(uint32_t) {
  State& s = *state;
  if (!s.window) return KIT_NO_DEVICE;
  s.presenterOpen = true;
  InvalidateRect(s.window, nullptr, FALSE);
  return RESULT_OK;
}

void CWin32Host::Present(const uint32_t* pixels, int width, int height) {
  State& s = *state;
  if (!s.frames.Put(pixels, width, height)) return;
  HWND window = s.window;
  if (!window || !PostMessageW(window, FRAME_WAITING_MESSAGE, 0, 0)) s.frames.WakeFailed();
}

void CWin32Host::SetPresenting(bool presenting) {
  State& s = *state;
  if (presenting) s.frames.TakeNextAnyway();
  const bool was = s.presenting.exchange(presenting);
  if (was == presenting) return;
  TraceHost(presenting ? "display resumed" : "display suspended");
  // Back from a suspension: the kept frame is shown again at once.
  if (presenting && s.window) PostMessageW(s.window, FRAME_WAITING_MESSAGE, 0, 0);
}

void CWin32Host::ClosePresenter() {
  state->presenting.store(false);
  state->presenterOpen = false;
}

void CWin32Host::DeviceToLogical(int& x, int& y) {
  const PresentRect r = state->ClientRect();
  if (r.w <= 0 || r.h <= 0) return;
  x = int(int64_t(x - r.x) * state->shownWidth / r.w);
  y = int(int64_t(y - r.y) * HEIGHT / r.h);
}

void CWin32Host::SetScaling(PresentScaling scaling) {
  if (HWND window = state->window) PostMessageW(window, PRESENTATION_MESSAGE, 0, LPARAM(scaling));
}

void CWin32Host::SetFullScreen(bool fullScreen) {
  if (HWND window = state->window) PostMessageW(window, PRESENTATION_MESSAGE, 1, fullScreen ? 1 : 0);
}

void CWin32Host::ShowErrorBox(const char* caption, const char* text) {
  WriteErrorBoxLine(caption, text);
  MessageBoxW(state->window, Widen(ErrorBoxTextOf(text)).c_str(), Widen(ErrorBoxCaptionOf(caption)).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
