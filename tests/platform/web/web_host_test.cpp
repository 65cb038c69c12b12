// The canvas host under Node, with the page's side played by fake_page.js:
// a frame reaches the page once, the same picture again does not, the page
// gets the newest frame as RGBA bytes (wider with a pad's panel), the page's
// calls may nest, and the pad's stick and triggers press as buttons.
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <vector>

#include "shell/pad.h"

#include "platform/web/page_host.h"
#include "shell/display_kit.h"

extern "C" const uint8_t* mirk_web_take_frame();

namespace {

int Notices() {
  return MAIN_THREAD_EM_ASM_INT({ return Module['mirkPage'].notices; });
}
int Taken() {
  return MAIN_THREAD_EM_ASM_INT({ return Module['mirkPage'].taken; });
}

struct Shown {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT, 0x102030u);
};

// Presents the plain frame with pixel `at` in `colour`, and takes it as the
// page's thread would.
const uint8_t* PresentAndTake(CWebHost& host, size_t at, uint32_t colour) {
  Shown frame;
  frame.pixels[at] = colour;
  host.Present(frame.pixels.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT);
  return host.TakeFrame();
}

TEST(WebHost, AFrameReachesThePageOnceAndTheSamePictureNotAgain) {
  CWebHost host;
  WindowDesc desc;
  desc.title = "MIRKHOLME 1.07";
  ASSERT_TRUE(host.CreateMainWindow(desc, nullptr));
  ASSERT_EQ(host.OpenPresenter(0x10), 0);
  host.SetPresenting(true);
  Shown frame;
  const int before = Taken();
  host.Present(frame.pixels.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT);
  host.Present(frame.pixels.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT);
  host.Present(frame.pixels.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT);
  // The notices are queued for the page's thread; a sync call waits them out.
  EXPECT_EQ(Taken() - before, 1);
  frame.pixels[0] = 0xFF0000u;
  host.Present(frame.pixels.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT);
  EXPECT_EQ(Taken() - before, 2);
  EXPECT_EQ(mirk_web_take_frame(), nullptr) << "no frame is new";
  EXPECT_GE(Notices(), 2);
}

TEST(WebHost, ThePageGetsTheNewestFrameAsCanvasBytes) {
  // No window: the page's thread does not take the frame away first.
  CWebHost host;
  host.SetPresenting(true);
  const uint8_t* bytes = PresentAndTake(host, 1, 0xA1B2C3u);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 0x10);
  EXPECT_EQ(bytes[1], 0x20);
  EXPECT_EQ(bytes[2], 0x30);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[4], 0xA1);
  EXPECT_EQ(bytes[5], 0xB2);
  EXPECT_EQ(bytes[6], 0xC3);
  EXPECT_EQ(host.TakeFrame(), nullptr);
}

// The screen's text reaches the page when it changed, each line marked '+'
// when the screen did not show it before.
TEST(WebHost, ThePageGetsTheScreensTextWhenItChanged) {
  CWebHost host;
  ASSERT_TRUE(host.WantsScreenText());
  const auto texts = [] {
    return MAIN_THREAD_EM_ASM_INT({ return Module['mirkPage'].texts.length; });
  };
  // Whether the last text the page got is `expected`.
  const auto last = [](const char* expected) {
    return MAIN_THREAD_EM_ASM_INT({
      var texts = Module['mirkPage'].texts;
      return texts[texts.length - 1] == UTF8ToString($0) ? 1 : 0;
    }, expected) == 1;
  };
  const int before = texts();
  host.PresentText({{0, 320, "YOU HIT"}, {368, 64, "HP 10/12"}});
  host.PresentText({{0, 320, "YOU HIT"}, {368, 64, "HP 10/12"}});
  EXPECT_EQ(texts() - before, 1) << "the same text again says nothing";
  EXPECT_TRUE(last("+320,0,YOU HIT\n+64,368,HP 10/12\n"));
  host.PresentText({{0, 320, "YOU HIT"}, {0, 336, "IT DIED..."}, {368, 64, "HP 8/12"}});
  EXPECT_EQ(texts() - before, 2);
  EXPECT_TRUE(last(" 320,0,YOU HIT\n+336,0,IT DIED...\n+64,368,HP 8/12\n"));
}

// Waiting on a lock, the page's thread runs the calls the workers queued
// for it; a frame's notice among them takes the frame while the page is
// still inside another call of its own (a key, the full screen's change).
TEST(WebHost, ThePageMayComeBackInWhileItUsesTheHost) {
  CWebHost host;
  WindowDesc desc;
  desc.title = "MIRKHOLME 1.07";
  ASSERT_TRUE(host.CreateMainWindow(desc, nullptr));
  bool outer = false, inner = false;
  WithPageHost([&](CWebHost&) {
    outer = true;
    WithPageHost([&](CWebHost& again) { inner = again.TakeFrame() == nullptr; });
  });
  EXPECT_TRUE(outer);
  EXPECT_TRUE(inner) << "the call from inside reached the host";
}

TEST(WebHost, NothingIsPresentedWhileTheDisplayIsSuspended) {
  CWebHost host;
  host.SetPresenting(false);
  EXPECT_EQ(PresentAndTake(host, 2, 0x777777u), nullptr);
}

// A pad's panel beside the picture makes the frame wider: the page takes
// it at its width, and at 640 again when the panel goes; a frame of a width
// no panel gives is not shown.
TEST(WebHost, AFrameWithThePadsPanelReachesThePageAtItsWidth) {
  CWebHost host;
  host.SetPresenting(true);
  const int wide = LOGICAL_WIDTH + 200;
  std::vector<uint32_t> panel(size_t(wide) * LOGICAL_HEIGHT, 0x102030u);
  panel.back() = 0xA1B2C3u;
  host.Present(panel.data(), wide, LOGICAL_HEIGHT);
  const uint8_t* bytes = host.TakeFrame();
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(host.FrameWidth(), wide);
  const size_t last = (panel.size() - 1) * 4;
  EXPECT_EQ(bytes[last], 0xA1);
  EXPECT_EQ(bytes[last + 2], 0xC3);
  // The picture alone, its pixels those the wide frame began with: new all
  // the same.
  ASSERT_NE(PresentAndTake(host, 0, 0x102030u), nullptr);
  EXPECT_EQ(host.FrameWidth(), LOGICAL_WIDTH);
  for (const int width : {LOGICAL_WIDTH - 1, MAX_FRAME_WIDTH + 1}) {
    std::vector<uint32_t> odd(size_t(width) * LOGICAL_HEIGHT, 0x445566u);
    host.Present(odd.data(), width, LOGICAL_HEIGHT);
    EXPECT_EQ(host.TakeFrame(), nullptr) << width;
    EXPECT_EQ(host.FrameWidth(), LOGICAL_WIDTH) << width;
  }
}

// The browser's stick and triggers, read each frame, press a button once
// per push, on the desktop's thresholds: held still, or let go part way,
// they press nothing more.
TEST(WebHost, ThePadsStickAndTriggersPressOncePerPush) {
  CWebHost host;
  struct Step {
    int32_t x, y, left, right;
    std::vector<PadButton> pressed;
  };
  const Step steps[] = {
      {0, -32768, 0, 0, {PadButton::Up}},
      {0, -32768, 0, 0, {}},
      {0, -20000, 0, 0, {}},  // still past a third
      {0, 0, 0, 0, {}},
      {32767, 0, 0, 0, {PadButton::Right}},
      {0, 0, 32767, 0, {PadButton::LeftTrigger}},
      {0, 0, 32767, 32767, {PadButton::RightTrigger}},
      {0, 0, 20000, 20000, {}},
      {0, 0, 0, 0, {}},
      {0, 32767, 32767, 0, {PadButton::Down, PadButton::LeftTrigger}},
  };
  int i = 0;
  for (const Step& step : steps) {
    host.PadAxes(step.x, step.y, step.left, step.right);
    std::vector<PadButton> pressed;
    ShellMessage message;
    while (host.PeekMessage(message)) {
      EXPECT_EQ(message.message, uint32_t(MSG_PAD_BUTTON));
      pressed.push_back(PadButton(message.wParam));
    }
    EXPECT_EQ(pressed, step.pressed) << "step " << i;
    ++i;
  }
}

}  // namespace
