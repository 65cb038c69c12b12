// The canvas host: frames to the page's thread, the page's events in.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/web/page_host.h"
#include "shell/display_kit.h"
#include "shell/key_table.h"
#include "shell/presentation.h"

// page_library.js; each runs on the page's thread.
extern "C" {
void mirk_js_set_title(const char* title);
void mirk_js_frame_ready();
void mirk_js_show_cursor(int visible);
void mirk_js_show_error(const char* caption, const char* text);
void mirk_js_letterbox(int* rect);
void mirk_js_layout();
void mirk_js_full_screen(int on);
void mirk_js_screen_text(char* lines);
void mirk_js_offer_answers(char* lines);
}

namespace {


// The host of the running game. The page's thread holds the lock while it
// uses the host, so the game's end cannot take the host away meanwhile. It
// is re-entrant because the page's thread comes back in while it holds it:
// waiting on a lock a worker holds (a frame being handed over), the page's
// thread spins and runs the calls the workers queued for it, a frame's
// notice among them, which takes the frame through here again. With a plain
// lock that wait never ended and the page froze.
std::recursive_mutex currentMutex;
CWebHost* current = nullptr;

void WithCurrent(const std::function<void(CWebHost&)>& use) {
  std::lock_guard<std::recursive_mutex> lock(currentMutex);
  if (current) use(*current);
}

// 0x00RRGGBB to the canvas's R, G, B, A bytes.
void ToCanvasBytes(const uint32_t* pixels, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    out[0] = uint8_t(p >> 16);
    out[1] = uint8_t(p >> 8);
    out[2] = uint8_t(p);
    out[3] = 255;
    out += 4;
  }
}

}  // namespace

void WithPageHost(const std::function<void(CWebHost&)>& use) { WithCurrent(use); }

CWebHost::CWebHost() {}

CWebHost::~CWebHost() {
  std::lock_guard<std::recursive_mutex> lock(currentMutex);
  if (current == this) current = nullptr;
}

bool CWebHost::CreateMainWindow(const WindowDesc& desc, IWindowTarget* target) {
  // The page is the window; full screen waits for the player (browsers
  // allow it only on a key or a click).
  WindowDesc windowed = desc;
  windowed.flags &= ~WINDOW_FULLSCREEN;
  if (!CHeadlessHost::CreateMainWindow(windowed, target)) return false;
  scaling.store(desc.scaling);
  {
    std::lock_guard<std::recursive_mutex> lock(currentMutex);
    fullScreenKeys = desc.fullScreenKeys;
    current = this;
  }
  mirk_js_set_title(desc.title ? desc.title : "");
  return true;
}

int64_t CWebHost::DefaultWindowProc(uint32_t message, uint64_t wParam, int64_t lParam) {
  if (message == MSG_SETCURSOR) SetCursorVisible(true);
  return CHeadlessHost::DefaultWindowProc(message, wParam, lParam);
}

// A hidden page is the minimised window already.
void CWebHost::MinimiseWindow() {}

bool CWebHost::IsFullScreen() const { return fullScreen.load(); }

void CWebHost::SetCursorVisible(bool visible) { mirk_js_show_cursor(visible ? 1 : 0); }

void CWebHost::NoteFullScreen(bool on) {
  fullScreen.store(on);
  TraceHost(on ? "presenting full screen" : "presenting in a window");
  PostMessage(MSG_SETCURSOR, 0, MakePointParam(HT_CLIENT, MSG_MOUSEMOVE));
}

void CWebHost::DeviceToLogical(int& x, int& y) {
  // Page coordinates (CSS pixels) through the canvas's place on the page.
  const int width = shownWidth.load();
  int rect[4] = {0, 0, width, LOGICAL_HEIGHT};
  mirk_js_letterbox(rect);
  if (rect[2] <= 0 || rect[3] <= 0) return;
  x = (x - rect[0]) * width / rect[2];
  y = (y - rect[1]) * LOGICAL_HEIGHT / rect[3];
}

void CWebHost::Present(const uint32_t* pixels, int width, int height) {
  if (!pixels || width < LOGICAL_WIDTH || width > MAX_FRAME_WIDTH || height != LOGICAL_HEIGHT || !Presenting()) return;
  const size_t count = size_t(width) * LOGICAL_HEIGHT;
  {
    std::lock_guard<std::mutex> lock(frameMutex);
    // The same picture again is not drawn again (but once after presenting
    // was switched on).
    const bool anyway = TakeAnyway();
    if (!anyway && pendingWidth == width && lastPixels.size() == count &&
        std::memcmp(lastPixels.data(), pixels, count * sizeof(uint32_t)) == 0)
      return;
    lastPixels.assign(pixels, pixels + count);
    pendingFrame.resize(count * 4);
    ToCanvasBytes(pixels, count, pendingFrame.data());
    pendingWidth = width;
    framePending = true;
  }
  // One notice at a time: the page always draws the newest frame.
  if (!noticePosted.exchange(true)) mirk_js_frame_ready();
}

const uint8_t* CWebHost::TakeFrame() {
  noticePosted.store(false);
  std::lock_guard<std::mutex> lock(frameMutex);
  if (!framePending) return nullptr;
  pendingFrame.swap(shownFrame);
  shownWidth.store(pendingWidth);
  framePending = false;
  return shownFrame.data();
}

void CWebHost::PadAxes(int32_t x, int32_t y, int32_t left, int32_t right) {
  const CStickButtons::Change change = stick.Move(x, y);
  if (change.pressed) PostMessage(MSG_PAD_BUTTON, uint64_t(change.button), 1);
  if (leftTrigger.Move(left)) PostMessage(MSG_PAD_BUTTON, uint64_t(PadButton::LeftTrigger), 1);
  if (rightTrigger.Move(right)) PostMessage(MSG_PAD_BUTTON, uint64_t(PadButton::RightTrigger), 1);
}

void CWebHost::SetScaling(PresentScaling chosen) {
  scaling.store(chosen);
  CHeadlessHost::SetScaling(chosen);
  mirk_js_layout();
}

void CWebHost::SetFullScreen(bool on) {
  // The browser allows it while the key that asked is fresh: it is.
  if (on != fullScreen.load()) mirk_js_full_screen(on ? 1 : 0);
}

void CWebHost::PresentText(const std::vector<ScreenLine>& lines) {
  if (lines == shownText) return;
  // One line each: '+' for a line the screen did not show before, ' ' for
  // one it still shows; then "y,x,text". The page frees the copy.
  const std::vector<ScreenLine> added = AddedLines(shownText, lines);
  std::string text;
  for (const ScreenLine& line : lines) {
    const bool isNew = std::find(added.begin(), added.end(), line) != added.end();
    text += (isNew ? '+' : ' ') + std::to_string(line.y) + "," + std::to_string(line.x) + "," + line.text + "\n";
  }
  shownText = lines;
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return;
  std::memcpy(copy, text.c_str(), text.size() + 1);
  mirk_js_screen_text(copy);
}

namespace {

// Handed to the page (malloc'ed, the page frees it): "FORM ASKER", FORM
// one of choices, directions, number, name, and ASKER play or menu (a menu's
// question leaves the commands without meaning); then "KEY LABEL" a line.
std::string AnswersText(const AnswerSet& answers) {
  static constexpr const char* kForms[] = {"choices", "directions", "number", "name"};
  const bool menu = answers.question != Question::None && !IsPlayQuestion(answers.question);
  std::string text = std::string(kForms[int(answers.form)]) + (menu ? " menu\n" : " play\n");
  for (const Answer& answer : answers) text += std::to_string(answer.key) + " " + answer.label + "\n";
  return text;
}

}  // namespace

void CWebHost::OfferAnswers(const AnswerSet& answers) {
  const std::string text = AnswersText(answers);
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return;
  std::memcpy(copy, text.c_str(), text.size() + 1);
  mirk_js_offer_answers(copy);
}

void CWebHost::ShowErrorBox(const char* caption, const char* text) {
  CHeadlessHost::ShowErrorBox(caption, text);
  WriteErrorBoxLine(caption, text);
  mirk_js_show_error(ErrorBoxCaptionOf(caption), ErrorBoxTextOf(text));
}

// --- Called by the page's thread (page_pre.js) ---

extern "C" {

// The key's virtual-key code (0: none), posted to the game when it runs.
EMSCRIPTEN_KEEPALIVE uint32_t mirk_web_key(const char* code, const char* key, int down, int repeat) {
  const uint32_t vk = VirtualKeyOfBrowserKey(code, key);
  if (vk == 0) return 0;
  WithCurrent([&](CWebHost& host) {
    if (down) {
      host.PostMessage(MSG_KEYDOWN, vk, repeat ? KEY_REPEAT_BIT : 0);
    } else {
      host.PostMessage(MSG_KEYUP, vk, 0);
    }
  });
  return vk;
}

// 1 when the key (Alt held or not) switches between full screen and the
// page (the key table's full-screen keys): the page takes it, not the game.
EMSCRIPTEN_KEEPALIVE int mirk_web_full_screen_key(const char* code, const char* key, int alt) {
  const uint32_t vk = VirtualKeyOfBrowserKey(code, key);
  int taken = 0;
  WithCurrent([&](CWebHost& host) { taken = vk != 0 && IsFullScreenKey(alt ? vk | KEY_WITH_ALT : vk, host.FullScreenKeys()); });
  return taken;
}

// The game's key for the key table's row `name` ("north", "cast", "save"):
// what the page's own controls press. 0 for a name the table lacks.
EMSCRIPTEN_KEEPALIVE uint32_t mirk_web_command_key(const char* name) {
  if (!name) return 0;
  for (const KeyBinding& row : kKeyBindings) {
    if (std::strcmp(row.name, name) == 0) return row.keys[0];
  }
  return 0;
}

// A key pressed on the page's own controls (a tap, a click): the game's own
// key for the command or the answer, which no binding of the keyboard
// moves (MSG_CHOSEN_KEY).
EMSCRIPTEN_KEEPALIVE void mirk_web_press(uint32_t key) {
  if (key == 0) return;
  WithCurrent([&](CWebHost& host) { host.PostMessage(MSG_CHOSEN_KEY, key, 0); });
}

EMSCRIPTEN_KEEPALIVE void mirk_web_post(uint32_t message, uint32_t wParam) {
  WithCurrent([&](CWebHost& host) { host.PostMessage(message, wParam, 0); });
}

// The newest frame's RGBA bytes, null when none is new. They stay in place
// until the next call (only the page's thread calls it).
EMSCRIPTEN_KEEPALIVE const uint8_t* mirk_web_take_frame() {
  const uint8_t* frame = nullptr;
  WithCurrent([&](CWebHost& host) { frame = host.TakeFrame(); });
  return frame;
}

// The width of the frame taken last: 640, or more with a pad's panel.
EMSCRIPTEN_KEEPALIVE int mirk_web_frame_width() {
  int width = LOGICAL_WIDTH;
  WithCurrent([&](CWebHost& host) { width = host.FrameWidth(); });
  return width;
}

// A gamepad's button pressed (a PadButton of shell/pad.h, by its place):
// the game reads it against the open question as it reads the desktop's
// pads (flow/pad_choices.h).
EMSCRIPTEN_KEEPALIVE void mirk_web_pad_button(int button) {
  if (button < 0 || button >= kPadButtons) return;
  WithCurrent([&](CWebHost& host) { host.PostMessage(MSG_PAD_BUTTON, uint64_t(button), 1); });
}

// The first pad's left stick (-32768 to 32767, y downwards) and triggers
// (0 to 32767), each frame the page polls it.
EMSCRIPTEN_KEEPALIVE void mirk_web_pad_axes(int x, int y, int left, int right) {
  WithCurrent([&](CWebHost& host) { host.PadAxes(x, y, left, right); });
}

// How many pads there are now: while there is one, the game shows their
// choices beside the picture, as the desktop does. 0 when the game has no
// window yet to tell (the page tells it again).
EMSCRIPTEN_KEEPALIVE int mirk_web_pad_count(int count) {
  int told = 0;
  WithCurrent([&](CWebHost& host) { told = host.PostMessage(MSG_PAD_COUNT, uint64_t(count < 0 ? 0 : count), 1); });
  return told;
}

EMSCRIPTEN_KEEPALIVE void mirk_web_full_screen(int on) {
  WithCurrent([&](CWebHost& host) { host.NoteFullScreen(on != 0); });
}

// 1 when the picture fills the page (scaling = fill), 0 for whole numbers.
EMSCRIPTEN_KEEPALIVE int mirk_web_fill() {
  PresentScaling scaling = PresentScaling::Whole;
  WithCurrent([&](CWebHost& host) { scaling = host.Scaling(); });
  return scaling == PresentScaling::Fill ? 1 : 0;
}

// Where the canvas goes in a page of w x h device pixels: x, y, w, h; part 4
// is 1 when the picture is filled sharply there (the page draws it at that
// size itself), 0 when the canvas is scaled with nearest pixels. The touch
// layout (`fill`) gives the picture all the room it has: a phone's screen is
// too small for a whole step of the scale to spare.
EMSCRIPTEN_KEEPALIVE int mirk_web_letterbox(int w, int h, int fill, int part) {
  PresentScaling scaling = PresentScaling::Whole;
  int width = LOGICAL_WIDTH;
  WithCurrent([&](CWebHost& host) {
    scaling = host.Scaling();
    width = host.FrameWidth();
  });
  if (fill) scaling = PresentScaling::Fill;
  const PresentRect r = LetterboxRect(w, h, scaling, width);
  const int parts[5] = {r.x, r.y, r.w, r.h, NeedsSharpFill(scaling, r, width) ? 1 : 0};
  return part >= 0 && part < 5 ? parts[part] : 0;
}

}  // extern "C"
