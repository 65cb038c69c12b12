// The display: the back buffer, flips to the window host, suspension; and
// the key list.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "shell/display_kit.h"
#include "shell/headless_host.h"

namespace {

TEST(Display, FlipHandsOverTheBackBufferWhichKeepsItsContent) {
  CHeadlessHost host;
  CDisplay display;
  CSurface* back = nullptr;
  EXPECT_LT(display.GetBackBuffer(back), 0);  // not open yet
  EXPECT_LT(display.Flip(), 0);
  ASSERT_EQ(display.OpenDisplay(host, 0x10), RESULT_OK);
  ASSERT_EQ(display.GetBackBuffer(back), RESULT_OK);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetWidth(), 640);
  EXPECT_EQ(back->GetHeight(), 480);
  back->SetPixel(639, 479, 0xABCDEF);
  EXPECT_EQ(display.Flip(), RESULT_OK);
  EXPECT_EQ(host.Presents(), 1u);
  EXPECT_EQ(host.LastFrame()[640 * 480 - 1], 0xABCDEFu);
  EXPECT_EQ(back->GetPixel(639, 479), 0xABCDEFu);

  int x = 12;
  int y = 34;
  EXPECT_EQ(display.DeviceToLogical(x, y), RESULT_OK);
  EXPECT_EQ(x, 12);  // the headless window is the logical screen
  EXPECT_EQ(display.CloseDisplay(), RESULT_OK);
  EXPECT_FALSE(display.IsOpen());
  EXPECT_LT(display.Flip(), 0);
}

// The host is handed a frame only when it differs from the last one it got,
// and once after opening and after each resumption; nothing while suspended.
TEST(Display, OnlyAChangedFrameIsHandedOver) {
  CHeadlessHost host;
  CDisplay display;
  ASSERT_EQ(display.OpenDisplay(host, 0x10), RESULT_OK);
  CSurface* back = nullptr;
  display.GetBackBuffer(back);
  struct Step {
    const char* what;
    std::function<void()> act;  // before the flip
    uint64_t presents;          // counted after it
    bool shown = true;          // the host holds the back buffer's picture
  };
  const Step steps[] = {
      {"the first frame after opening", [] {}, 1},
      {"the same picture again", [] {}, 1},
      {"redrawn with the same pixels", [&] { back->FillRect(nullptr, 0); }, 1},
      {"one pixel changed, the last one", [&] { back->SetPixel(639, 479, 1); }, 2},
      {"and the first one", [&] { back->SetPixel(0, 0, 2); }, 3},
      {"changed and changed back", [&] { back->SetPixel(0, 0, 7); back->SetPixel(0, 0, 2); }, 3},
      {"changed while suspended", [&] { display.SuspendDisplay(); back->SetPixel(5, 5, 3); }, 3, false},
      {"resumed: the change", [&] { display.ResumeDisplay(); }, 4},
      {"suspended and resumed, unchanged", [&] { display.SuspendDisplay(); display.ResumeDisplay(); }, 5},
      {"unchanged after that", [] {}, 5},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(display.Flip(), RESULT_OK);
    EXPECT_EQ(host.Presents(), step.presents);
    EXPECT_EQ(host.LastFrame() == std::vector<uint32_t>(back->Pixels(), back->Pixels() + 640 * 480), step.shown);
  }
}

// A game's own picture as the back buffer: flips show it as it is, with no
// copy; only a 640x480 one is taken.
TEST(Display, AnAdoptedSurfaceIsTheBackBuffer) {
  CSurface small;
  small.CreateSurface(320, 240);
  CSurface screen;
  screen.CreateSurface(640, 480);
  screen.SetPixel(10, 10, 0x123456);
  CHeadlessHost host;
  CDisplay display;
  EXPECT_EQ(display.AdoptBackBuffer(small), E_INVALIDARG);
  EXPECT_EQ(display.AdoptBackBuffer(screen), RESULT_OK);
  ASSERT_EQ(display.OpenDisplay(host, 0x10), RESULT_OK);
  CSurface* back = nullptr;
  display.GetBackBuffer(back);
  EXPECT_EQ(back, &screen);
  EXPECT_EQ(screen.GetPixel(10, 10), 0x123456u);  // opening keeps what it holds
  display.Flip();
  ASSERT_EQ(host.LastFrame().size(), 640u * 480u);
  EXPECT_EQ(host.LastFrame()[10 * 640 + 10], 0x123456u);
}

// A panel beside the picture (a pad's choices) widens the frames the host
// is handed, the picture at their left as it is; without it they are the
// picture's again.
TEST(Display, ASidePanelStandsRightOfThePicture) {
  CHeadlessHost host;
  CDisplay display;
  CSurface* back = nullptr;
  ASSERT_EQ(display.OpenDisplay(host, 0x10), RESULT_OK);
  ASSERT_EQ(display.GetBackBuffer(back), RESULT_OK);
  back->FillRect(nullptr, 0x112233);
  CSurface panel;
  panel.CreateSurface(200, 480);
  panel.FillRect(nullptr, 0x445566);
  display.SetSidePanel(&panel);
  ASSERT_EQ(display.Flip(), RESULT_OK);
  std::vector<uint32_t> frame = host.LastFrame();
  ASSERT_EQ(frame.size(), size_t(840) * 480);
  for (const int y : {0, 479}) {
    EXPECT_EQ(frame[size_t(y) * 840 + 639], 0x112233u);
    EXPECT_EQ(frame[size_t(y) * 840 + 640], 0x445566u);
    EXPECT_EQ(frame[size_t(y) * 840 + 839], 0x445566u);
  }
  // A change of the panel alone is a new frame.
  panel.SetPixel(10, 10, 0x778899);
  display.Flip();
  EXPECT_EQ(host.Presents(), 2u);
  EXPECT_EQ(host.LastFrame()[size_t(10) * 840 + 650], 0x778899u);
  display.SetSidePanel(nullptr);
  display.Flip();
  EXPECT_EQ(host.Presents(), 3u);
  EXPECT_EQ(host.LastFrame().size(), size_t(640) * 480);
}

TEST(Display, OpeningFailsWhenNothingCanBeShown) {
  CHeadlessHost host;
  host.presenterFailure = KIT_NO_DEVICE;
  CDisplay display;
  EXPECT_EQ(display.OpenDisplay(host, 0x12), KIT_NO_DEVICE);
  CSurface* back = nullptr;
  EXPECT_LT(display.GetBackBuffer(back), 0);
  EXPECT_EQ(back, nullptr);
}

TEST(KeyInput, KeyListShowsHeldKeysWhileOpen) {
  CKeyInput input;
  KeyList list;
  input.NoteKey(87, true);  // closed: not tracked
  EXPECT_LT(input.GetKeyList(list), 0);
  EXPECT_EQ(list.down[87], 0);
  input.OpenInput();
  input.NoteKey(87, true);
  input.NoteKey(13, true);
  input.NoteKey(13, false);
  input.NoteKey(100000, true);  // no such key: ignored
  EXPECT_EQ(input.GetKeyList(list), RESULT_OK);
  EXPECT_NE(list.down[87], 0);
  EXPECT_EQ(list.down[13], 0);
  input.CloseInput();
  input.OpenInput();
  input.GetKeyList(list);
  EXPECT_EQ(list.down[87], 0);  // a suspension forgets held keys
}

}  // namespace
