// The Win32 window host under a real desktop (Wine on a private X server in
// the test pass): the window the shell asks for, the messages it is handed,
// Alt+Enter, and the frames on screen, read back from the window.
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/win32/win32_host.h"
#include "shell/display_kit.h"
#include "shell/presentation.h"

namespace {

struct Seen {
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
};

// Takes the messages the shell would, answering with the desktop's default.
class CTarget : public IWindowTarget {
 public:
  IWindowHost* host = nullptr;
  std::vector<Seen> seen;
  int64_t HandleWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) override {
    seen.push_back(Seen{message, wParam, lParam});
    return host->DefaultWindowProc(message, wParam, lParam);
  }
  bool Saw(uint32_t message, uint64_t wParam) const {
    for (const Seen& s : seen) {
      if (s.message == message && s.wParam == wParam) return true;
    }
    return false;
  }
};

class Win32Host : public ::testing::Test {
 protected:
  void Open(uint32_t flags, PresentScaling scaling = PresentScaling::Whole) {
    target.host = &host;
    ASSERT_TRUE(host.RegisterWindowClass("MIRKHOLME TEST WndCls"));
    WindowDesc desc;
    desc.title = "MIRKHOLME 1.07";
    desc.flags = flags;
    desc.scaling = scaling;
    ASSERT_TRUE(host.CreateMainWindow(desc, &target));
    host.ShowMainWindow();
    window = reinterpret_cast<HWND>(host.WindowHandle());
    ASSERT_EQ(host.OpenPresenter(0x10), RESULT_OK);
    host.SetPresenting(true);
    Pump();
  }
  // Lets the desktop and the window thread catch up.
  void Pump(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
      ShellMessage msg;
      while (host.PeekMessage(msg)) host.DispatchMessage(msg);
      Sleep(5);
    }
  }
  void Send(UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageW(window, message, wParam, lParam);
    Pump(2);
  }
  void SetClient(int w, int h) {
    RECT outer{0, 0, w, h};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
  }
  SIZE Client() const {
    RECT r{};
    GetClientRect(window, &r);
    return SIZE{r.right, r.bottom};
  }
  // The window's pixel at (x, y), as shown on the screen.
  uint32_t ScreenPixel(int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
  }

  CWin32Host host;
  CTarget target;
  HWND window = nullptr;
};

TEST_F(Win32Host, TheWindowTheShellAsksFor) {
  Open(WINDOW_RESIZABLE);
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  EXPECT_STREQ(title, L"MIRKHOLME 1.07");
  const DWORD style = DWORD(GetWindowLongPtrW(window, GWL_STYLE));
  EXPECT_EQ(style & 0xCF0000u, 0xCE0000u) << "caption, system menu, minimise box, resizable frame";
  EXPECT_FALSE(host.IsFullScreen());
  ASSERT_FALSE(target.seen.empty());
  EXPECT_EQ(target.seen.front().message, uint32_t(WM_CREATE)) << "nothing reaches the shell before its creation";
  // The first size: the largest whole multiple of 640x480 that fits.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int w = 0, h = 0;
  WindowedSize(int(work.right - work.left), int(work.bottom - work.top), w, h);
  EXPECT_EQ(Client().cx, w);
  EXPECT_EQ(Client().cy, h);
}

TEST_F(Win32Host, KeysTheGameUsesReachTheShellAndAltEnterIsThePresentations) {
  Open(WINDOW_RESIZABLE);
  target.seen.clear();
  const LPARAM repeat = LPARAM(1) << 30, alt = LPARAM(1) << 29;
  Send(WM_KEYDOWN, 'W', 1);
  Send(WM_KEYDOWN, 'W', 1 | repeat);
  Send(WM_KEYUP, 'W', 1);
  Send(WM_KEYDOWN, VK_SHIFT, 1);
  Send(WM_KEYDOWN, VK_F1, 1);
  Send(WM_SYSKEYDOWN, VK_F10, 1);  // F10 comes as a system key
  std::vector<Seen> keys;
  for (const Seen& s : target.seen) {
    if (s.message == WM_KEYDOWN || s.message == WM_KEYUP) keys.push_back(s);
  }
  ASSERT_EQ(keys.size(), 5u) << "Shift is the desktop's";
  EXPECT_EQ(keys[0].wParam, uint64_t('W'));
  EXPECT_EQ(keys[1].lParam & KEY_REPEAT_BIT, KEY_REPEAT_BIT) << "the repeat bit is left for the shell to drop";
  EXPECT_EQ(keys[2].message, uint32_t(WM_KEYUP));
  EXPECT_EQ(keys[3].wParam, uint64_t(VK_F1));
  EXPECT_EQ(keys[4].wParam, uint64_t(VK_F10));

  target.seen.clear();
  Send(WM_SYSKEYDOWN, VK_RETURN, 1 | alt);
  Send(WM_SYSKEYUP, VK_RETURN, 1 | alt);
  Pump();
  EXPECT_TRUE(host.IsFullScreen());
  EXPECT_FALSE(target.Saw(WM_KEYDOWN, VK_RETURN));
  EXPECT_FALSE(target.Saw(WM_KEYUP, VK_RETURN));
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(DWORD(GetWindowLongPtrW(window, GWL_STYLE)) & (WS_POPUP | WS_CAPTION), DWORD(WS_POPUP));
  Send(WM_SYSKEYDOWN, VK_RETURN, 1 | alt);
  Pump();
  EXPECT_FALSE(host.IsFullScreen());
  EXPECT_EQ(DWORD(GetWindowLongPtrW(window, GWL_STYLE)) & 0xCF0000u, 0xCE0000u);
  // F11 switches as Alt+Enter does, and is not the game's either.
  Send(WM_KEYDOWN, VK_F11, 1);
  Send(WM_KEYUP, VK_F11, 1);
  Pump();
  EXPECT_TRUE(host.IsFullScreen());
  EXPECT_FALSE(target.Saw(WM_KEYDOWN, VK_F11));
  EXPECT_FALSE(target.Saw(WM_KEYUP, VK_F11));
  Send(WM_KEYDOWN, VK_F11, 1);
  Pump();
  EXPECT_FALSE(host.IsFullScreen());

  // A close request from outside is the close box's.
  target.seen.clear();
  Send(WM_CLOSE, 0, 0);
  EXPECT_TRUE(target.Saw(WM_SYSCOMMAND, SC_CLOSE));
  EXPECT_TRUE(host.HasWindow()) << "the window stays until the shell destroys it";
}

TEST_F(Win32Host, FullScreenCoversTheMonitor) {
  Open(WINDOW_FULLSCREEN);
  EXPECT_TRUE(host.IsFullScreen());
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(Win32Host, FramesAreScaledByWholeNumbersAndLetterboxed) {
  Open(WINDOW_RESIZABLE);
  // A client area of 1400x980: twice 640x480, with 60 and 10 pixels of black
  // at each side.
  SetClient(1400, 980);
  const SIZE client = Client();
  const PresentRect r = LetterboxRect(int(client.cx), int(client.cy));
  ASSERT_EQ(r.w / LOGICAL_WIDTH, 2) << client.cx << "x" << client.cy;
  ASSERT_GT(r.x, 0);

  std::vector<uint32_t> frame(size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT, 0x102030);
  frame[0] = 0xFF0000;                             // top left
  frame[size_t(LOGICAL_WIDTH) * 240 + 320] = 0x00FF00;  // the middle
  host.Present(frame.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT);
  Pump();
  const struct {
    int x, y;
    uint32_t colour;
  } expect[] = {
      {r.x, r.y, 0xFF0000},         {r.x + 1, r.y + 1, 0xFF0000},       // one pixel becomes 2x2
      {r.x + 2, r.y, 0x102030},     {r.x + 640, r.y + 480, 0x00FF00},   // nearest pixel, no blending
      {r.x + 641, r.y + 481, 0x00FF00}, {r.x + 642, r.y + 480, 0x102030},
      {r.x - 1, r.y, 0x000000},     {r.x + r.w, r.y + r.h - 1, 0x000000},  // the bars are black
  };
  for (const auto& e : expect) EXPECT_EQ(ScreenPixel(e.x, e.y), e.colour) << e.x << "," << e.y;

  // Window coordinates of the mouse become logical ones.
  int x = r.x + 640 + 1, y = r.y + 480 + 1;
  host.DeviceToLogical(x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);

  // The kept frame is painted again whenever the window needs it, without a
  // new one from the game.
  RECT all{0, 0, client.cx, client.cy};
  HDC dc = GetDC(window);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window, dc);
  InvalidateRect(window, nullptr, FALSE);
  Pump();
  EXPECT_EQ(ScreenPixel(r.x + 640, r.y + 480), 0x00FF00u);
  EXPECT_EQ(ScreenPixel(r.x - 1, r.y), 0x000000u);
}

TEST_F(Win32Host, TheFillScalingTakesTheWholeHeightSharply) {
  Open(WINDOW_RESIZABLE, PresentScaling::Fill);
  SetClient(1400, 980);
  // Columns of two colours in turn: nearest pixels would show them two and
  // three screen pixels wide; the host shows what sharp filling makes.
  std::vector<uint32_t> frame(size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = (i % LOGICAL_WIDTH) % 2 ? 0xF0E0D0 : 0x102030;
  host.Present(frame.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT);
  Pump();
  const PresentRect r = LetterboxRect(int(Client().cx), int(Client().cy), PresentScaling::Fill);
  ASSERT_EQ(r.h, int(Client().cy));
  ASSERT_GT(r.w, 2 * LOGICAL_WIDTH);
  ASSERT_TRUE(NeedsSharpFill(PresentScaling::Fill, r));
  std::vector<uint32_t> filled(size_t(r.w) * size_t(r.h));
  CSharpFill fill;
  fill.Scale(frame.data(), LOGICAL_WIDTH, r.w, r.h, filled.data(), size_t(r.w));
  for (int y : {0, r.h - 1}) {
    for (int x = 0; x < r.w; ++x) ASSERT_EQ(ScreenPixel(r.x + x, y), filled[size_t(y) * r.w + size_t(x)]) << x << "," << y;
  }
  EXPECT_EQ(ScreenPixel(r.x - 1, 0), 0u);
  EXPECT_EQ(ScreenPixel(r.x + r.w, 0), 0u);
}

// The settings page's choices, from the frame thread: the next paint fills,
// and full screen comes and goes.
TEST_F(Win32Host, TheSettingsPageChangesScalingAndFullScreenAtOnce) {
  Open(WINDOW_RESIZABLE);
  SetClient(1400, 980);
  std::vector<uint32_t> frame(size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT, 0x102030);
  host.Present(frame.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT);
  Pump();
  EXPECT_EQ(ScreenPixel(LetterboxRect(1400, 980).x - 1, 0), 0u) << "whole: a bar at the left";
  std::thread([&] { host.SetScaling(PresentScaling::Fill); }).join();
  Pump();
  const PresentRect r = LetterboxRect(int(Client().cx), int(Client().cy), PresentScaling::Fill);
  EXPECT_EQ(ScreenPixel(r.x + 1, 0), 0x102030u) << "filled up to the top";
  std::thread([&] { host.SetFullScreen(true); }).join();
  Pump();
  EXPECT_TRUE(host.IsFullScreen());
  host.SetFullScreen(true);
  Pump();
  EXPECT_TRUE(host.IsFullScreen()) << "asked again: it stays";
  host.SetFullScreen(false);
  Pump();
  EXPECT_FALSE(host.IsFullScreen());
}

TEST_F(Win32Host, PostedMessagesWakeTheWindowThread) {
  Open(WINDOW_RESIZABLE);
  EXPECT_EQ(host.WaitMessage(10), WaitResult::Timeout);
  std::thread([&] { host.PostMessage(SUSPEND_MESSAGE, 7, 8); }).join();
  EXPECT_EQ(host.WaitMessage(1000), WaitResult::Message);
  target.seen.clear();
  Pump(1);
  EXPECT_TRUE(target.Saw(SUSPEND_MESSAGE, 7));
  // The quit message belongs to the thread and comes back to the pump.
  host.PostMessage(MSG_QUIT, 0, 0);
  ShellMessage msg;
  bool quit = false;
  while (host.PeekMessage(msg)) quit = quit || msg.message == MSG_QUIT;
  EXPECT_TRUE(quit);
  host.DestroyMainWindow();
  EXPECT_FALSE(host.HasWindow());
  EXPECT_TRUE(target.Saw(WM_DESTROY, 0));
}

}  // namespace
