// The display: the back buffer, flips to the window host, suspension; and
// the key list.
#include <gtest/gtest.h>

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
  EXPECT_EQ(display.Flip(), RESULT_OK);  // twice in one frame
  EXPECT_EQ(host.Presents(), 2u);
  EXPECT_EQ(host.LastFrame()[640 * 480 - 1], 0xABCDEFu);
  EXPECT_EQ(back->GetPixel(639, 479), 0xABCDEFu);

  // Suspended, nothing is shown; resumed, flips show again.
  display.SuspendDisplay();
  EXPECT_FALSE(host.Presenting());
  EXPECT_EQ(display.Flip(), RESULT_OK);
  EXPECT_EQ(host.Presents(), 2u);
  display.ResumeDisplay();
  EXPECT_TRUE(host.Presenting());
  display.Flip();
  EXPECT_EQ(host.Presents(), 3u);

  int x = 12;
  int y = 34;
  EXPECT_EQ(display.DeviceToLogical(x, y), RESULT_OK);
  EXPECT_EQ(x, 12);  // the headless window is the logical screen
  EXPECT_EQ(display.CloseDisplay(), RESULT_OK);
  EXPECT_FALSE(display.IsOpen());
  EXPECT_LT(display.Flip(), 0);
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
