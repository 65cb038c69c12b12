// The SDL host's key mapping, window sizing and letterboxing, the F11
// switch, and its refusal to run without a screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_host.h"

namespace {

// Zero stands for a key that is not passed on. Return and keypad Enter share 13, while the keypad
// digits (96 to 105) stay apart from the top row (48 to 57). SDL names letters by their lower-case
// character, so SDLK_a, 97, has to come out as 65.
TEST(SdlHost, KeysMapToVirtualKeyCodes) {
  struct Case {
    SDL_Keycode sym;
    uint32_t key;
  };
  const Case cases[] = {
      {SDLK_a, 65},       {SDLK_w, 87},        {SDLK_z, 90},       {SDLK_0, 48},        {SDLK_9, 57},
      {SDLK_KP_0, 96},    {SDLK_KP_9, 105},    {SDLK_RETURN, 13},  {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8},
      {SDLK_ESCAPE, 27},  {SDLK_SPACE, 32},    {SDLK_LEFT, 37},    {SDLK_UP, 38},       {SDLK_RIGHT, 39},
      {SDLK_DOWN, 40},    {SDLK_F1, 112},      {SDLK_F4, 115},     {SDLK_F12, 123},     {SDLK_KP_PLUS, 107},
      {SDLK_KP_MINUS, 109}, {SDLK_EQUALS, 187}, {SDLK_MINUS, 189}, {SDLK_PAGEUP, 33}, {SDLK_PAGEDOWN, 34},
      // Keys the game has no use for reach it not at all.
      {SDLK_LSHIFT, 0},   {SDLK_TAB, 0},       {SDLK_F13, 0},      {SDLK_SEMICOLON, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.sym), c.key) << SDL_GetKeyName(c.sym);
}

// Every host hands the game the same keys: the SDL mapping gives exactly the
// codes of the shared list, the one the Win32 host filters with.
TEST(SdlHost, KeysAreTheSharedListOfGameKeys) {
  // Marks each code that some SDL key produced, so the last loop can compare in both directions: a
  // listed key that no SDL key gives fails just as an unlisted one does.
  bool given[256] = {};
  const auto note = [&](SDL_Keycode sym) {
    const uint32_t key = VirtualKeyOf(sym);
    if (key == 0) return;
    EXPECT_TRUE(IsGameKey(key)) << SDL_GetKeyName(sym);
    // The bound guards the array; a code of 256 or more is still put to IsGameKey above.
    if (key < 256) given[key] = true;
  };
  // SDL key codes come in two ranges: character keys are their own small number, the others are a
  // scancode with a high bit set. The second loop starts at Caps Lock because the scancodes before
  // it belong to keys already covered as characters.
  for (SDL_Keycode sym = 0; sym < 128; ++sym) note(sym);
  for (SDL_Scancode code = SDL_SCANCODE_CAPSLOCK; code < SDL_NUM_SCANCODES; code = SDL_Scancode(code + 1))
    note(SDL_SCANCODE_TO_KEYCODE(code));
  for (uint32_t key = 0; key < 256; ++key) EXPECT_EQ(given[key], IsGameKey(key)) << key;
}

TEST(SdlHost, FirstWindowIsTheLargestWholeMultipleThatLeavesRoom) {
  struct Case {
    int deskW, deskH, w, h;
  };
  // An exact fit does not count as leaving room: 1280x960 gets 640x480, not the double size. At
  // 2560x1400 three times would be 1440 high, so two times is used. A 640x480 desktop still gets
  // the single size, the smallest there is.
  const Case cases[] = {
      {1024, 768, 640, 480},   {1920, 1040, 1280, 960}, {1920, 1080, 1280, 960}, {2560, 1400, 1280, 960},
      {3840, 2120, 2560, 1920}, {1280, 960, 640, 480},  {800, 600, 640, 480},    {640, 480, 640, 480},
  };
  for (const Case& c : cases) {
    int w = 0;
    int h = 0;
    WindowedSize(c.deskW, c.deskH, w, h);
    EXPECT_EQ(w, c.w) << c.deskW << "x" << c.deskH;
    EXPECT_EQ(h, c.h) << c.deskW << "x" << c.deskH;
  }
}

TEST(SdlHost, LetterboxCentresWholeScalesOrFillsKeepingTheShape) {
  constexpr PresentScaling Whole = PresentScaling::Whole, Fill = PresentScaling::Fill;
  struct Case {
    int outW, outH;
    PresentScaling scaling;
    PresentRect want;
  };
  // Whole at 1920x1080: 1080 / 480 allows two times, 1280x960, and half of what is left over gives
  // the offsets 320 and 60. Too small for one times, it shrinks instead: 320x480 gives 320x240.
  // Fill at 1000x800 is bound by the width: 1000 * 480 / 640 = 750 high, 25 down.
  const Case cases[] = {
      {640, 480, Whole, {0, 0, 640, 480}},       {1920, 1080, Whole, {320, 60, 1280, 960}},
      {1000, 800, Whole, {180, 160, 640, 480}},  {2560, 1440, Whole, {320, 0, 1920, 1440}},
      {320, 480, Whole, {0, 120, 320, 240}},     {640, 240, Whole, {160, 0, 320, 240}},
      {0, 0, Whole, {0, 0, 0, 0}},
      // Fill: as large as fits, whole or not.
      {640, 480, Fill, {0, 0, 640, 480}},        {1920, 1080, Fill, {240, 0, 1440, 1080}},
      {1000, 800, Fill, {0, 25, 1000, 750}},     {1280, 960, Fill, {0, 0, 1280, 960}},
      {320, 480, Fill, {0, 120, 320, 240}},      {641, 481, Fill, {0, 0, 641, 480}},
      {0, 0, Fill, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    PresentRect r = LetterboxRect(c.outW, c.outH, c.scaling);
    SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH) + (c.scaling == Fill ? " fill" : " whole"));
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
  }
}

// F11 switches the presentation as Alt+Enter does and never reaches the game.
TEST(SdlHost, F11SwitchesFullScreenAndIsNotTheGamesKey) {
  // Set before the host starts SDL's video, which reads it then; the dummy driver makes windows
  // without a screen.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  CSdlHost host;
  ASSERT_TRUE(host.RegisterWindowClass("MIRKHOLME 1.07 WndCls"));
  WindowDesc desc;
  desc.title = "MIRKHOLME 1.07";
  desc.flags = WINDOW_RESIZABLE;
  ASSERT_TRUE(host.CreateMainWindow(desc, nullptr)) << SDL_GetError();
  ASSERT_FALSE(host.IsFullScreen());

  // Queues the events with SDL, then drains the host until it has no more messages. Only key
  // messages are kept, so others, such as those a window change may cause, do not upset the
  // comparison.
  auto keys = [&](std::initializer_list<std::pair<Uint32, SDL_Keycode>> events) -> std::vector<uint32_t> {
    for (const auto& [type, sym] : events) {
      SDL_Event ev;
      // Zeroing leaves no modifier and no repeat set, so each event is a plain first press or
      // release.
      SDL_zero(ev);
      ev.type = type;
      ev.key.keysym.sym = sym;
      EXPECT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
    std::vector<uint32_t> delivered;
    ShellMessage msg;
    while (host.PeekMessage(msg))
      if (msg.message == MSG_KEYDOWN || msg.message == MSG_KEYUP) delivered.push_back(uint32_t(msg.wParam));
    return delivered;
  };
  // A press and its release must switch once; if both switched, the window would be back where it
  // began.
  EXPECT_EQ(keys({{SDL_KEYDOWN, SDLK_F11}, {SDL_KEYUP, SDLK_F11}}), std::vector<uint32_t>{});
  EXPECT_TRUE(host.IsFullScreen());
  EXPECT_EQ(keys({{SDL_KEYDOWN, SDLK_F11}, {SDL_KEYUP, SDLK_F11}, {SDL_KEYDOWN, SDLK_F1}}),
            std::vector<uint32_t>{112});
  EXPECT_FALSE(host.IsFullScreen());
  host.DestroyMainWindow();
  unsetenv("SDL_VIDEODRIVER");
}

TEST(SdlHost, RefusesToCreateAWindowWithoutAScreen) {
  // A video driver left set to dummy would let the window be created, so it is cleared along with
  // both display variables.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  CSdlHost host;
  ASSERT_TRUE(host.RegisterWindowClass("MIRKHOLME 1.07 WndCls"));
  WindowDesc desc;
  desc.title = "MIRKHOLME 1.07";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(host.CreateMainWindow(desc, nullptr));
  // Fetching the text also ends the capture, so the error box's line below goes to the real
  // stderr.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no window: no display"), std::string::npos)
      << "the reason is named";
  EXPECT_FALSE(host.HasWindow());
  EXPECT_LT(host.OpenPresenter(0x10), 0);
  // Messages still queue and the wait still times out: nothing hangs.
  EXPECT_EQ(host.WaitMessage(1), WaitResult::Timeout);
  // Posted only after the wait, which is thus tried on an empty queue and the peek on a filled
  // one.
  host.PostMessage(MSG_NULL, 0, 0);
  ShellMessage msg;
  EXPECT_TRUE(host.PeekMessage(msg));
  host.ShowErrorBox("Error", "Could not create main window.");  // stderr only
}

}  // namespace
