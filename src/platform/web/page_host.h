#pragma once
// The browser page's backend: the canvas host, Web Audio sound and the
// browser's picture decoder. The game runs on web workers (the window
// thread and the frame thread); the page's own thread draws the canvas,
// takes the keyboard and plays the sounds. Calls that the page's thread
// must make are handed to it by the functions of page_library.js.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "shell/display_kit.h"
#include "shell/headless_host.h"
#include "shell/pad.h"
#include "shell/sound_kit.h"

// The virtual-key code of a browser key (KeyboardEvent.code and .key), as
// the desktop hosts map keys; 0 when the game has no use for it. Letters
// follow the layout (`key`), everything else the key's place (`code`).
uint32_t VirtualKeyOfBrowserKey(const char* code, const char* key);

// The canvas host. Messages queue as in the headless host (the page's key
// and focus events are posted to it); frames go to the page's thread, which
// puts them on the canvas.
class CWebHost : public CHeadlessHost {
 public:
  CWebHost();
  ~CWebHost() override;

  bool CreateMainWindow(const WindowDesc& desc, IWindowTarget* target) override;
  int64_t DefaultWindowProc(uint32_t message, uint64_t wParam, int64_t lParam) override;
  void MinimiseWindow() override;
  bool IsFullScreen() const override;
  void SetCursorVisible(bool visible) override;
  void DeviceToLogical(int& x, int& y) override;
  void Present(const uint32_t* pixels, int width, int height) override;
  // The page reads the screen's text out in a live region (page_pre.js).
  bool WantsScreenText() const override { return true; }
  void PresentText(const std::vector<ScreenLine>& lines) override;
  void ShowErrorBox(const char* caption, const char* text) override;
  // The page lays the canvas out anew, or goes full screen or back.
  void SetScaling(PresentScaling scaling) override;
  void SetFullScreen(bool fullScreen) override;
  // The page shows them as buttons (page_controls.js), on a touch screen
  // and while a gamepad is in use; a choice comes back as MSG_CHOSEN_KEY.
  void OfferAnswers(const AnswerSet& answers) override;

  // The page's thread: the newest frame as RGBA bytes (480 high, FrameWidth()
  // wide: 640, or more with a pad's panel beside the picture), null when
  // none came since the last call. The bytes stay until the next call.
  const uint8_t* TakeFrame();
  int FrameWidth() const { return shownWidth.load(); }
  // The page's thread: the first pad's left stick and triggers, read each
  // frame, as the pad's buttons they press (the desktop's own thresholds).
  void PadAxes(int32_t x, int32_t y, int32_t leftTrigger, int32_t rightTrigger);
  // The page's thread: the page went full screen or back.
  void NoteFullScreen(bool on);
  // How the page scales the picture (the settings' choice).
  PresentScaling Scaling() const { return scaling.load(); }
  // The keys that switch full screen; read under the page's own lock of the
  // current host (page_host.cpp).
  const BoundKeys& FullScreenKeys() const { return fullScreenKeys; }

 private:
  std::mutex frameMutex;
  std::vector<uint32_t> lastPixels;  // the last frame presented, to skip repeats
  std::vector<uint8_t> pendingFrame;
  std::vector<uint8_t> shownFrame;
  bool framePending = false;
  int pendingWidth = LOGICAL_WIDTH;
  std::atomic<int> shownWidth{LOGICAL_WIDTH};
  CStickButtons stick;
  CTriggerButton leftTrigger, rightTrigger;
  std::atomic<bool> noticePosted{false};
  std::vector<ScreenLine> shownText;  // the text last handed to the page
  std::atomic<bool> fullScreen{false};
  std::atomic<PresentScaling> scaling{PresentScaling::Whole};
  BoundKeys fullScreenKeys = CKeyBindings::DefaultKeysOf(KeyCommand::FullScreen);
};

// Runs `use` with the running game's host, when there is one, as the page's
// calls into the game do. It may be entered again from inside `use` on the
// same thread (the page's thread runs the workers' queued calls while it
// waits on a lock).
void WithPageHost(const std::function<void(CWebHost&)>& use);

// Web Audio: samples decoded by the browser (decodeAudioData), 32 channels
// mixed by the audio graph. The page starts the audio at the first key.
class CWebAudioBackend : public ISoundBackend {
 public:
  ~CWebAudioBackend() override;
  bool Open(int rate, int channels) override;
  int LoadSample(const char* path, bool loop) override;
  int Play(int sample) override;
  void Stop(int channel) override;
  void Close() override;
  void SetVolume(int musicPercent, int soundPercent) override;

 private:
  std::mutex mutex;
  bool open = false;
};
