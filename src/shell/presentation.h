#pragma once
// Where the 640x480 logical screen goes on a desktop: the sums every window
// host shares, so the game looks the same on each platform.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "shell/display_kit.h"
#include "shell/window_host.h"

// The first window size: the largest whole multiple of 640x480 (or
// `logicalW` x 480) that leaves room on a desktop of deskW x deskH (at least
// 1x).
void WindowedSize(int deskW, int deskH, int& w, int& h, int logicalW = LOGICAL_WIDTH);

// Where the logical screen (`logicalW` wide: 640, or more with a panel
// beside it) lies in an output of outW x outH, centred. Whole: the largest
// whole-number scale that fits, else the largest fractional one; Fill: the
// largest scale that fits, whole or not.
struct PresentRect {
  int x, y, w, h;
};
PresentRect LetterboxRect(int outW, int outH, PresentScaling scaling = PresentScaling::Whole,
                          int logicalW = LOGICAL_WIDTH);

// True when the logical screen (`logicalW` x 480) is shown at `rect` with
// sharp filling: fill scaling at a size that is no whole multiple of it.
// Nearest pixels there would be uneven (two and three screen pixels side by
// side at 2.25x); every other size is shown with nearest pixels, exactly as
// by whole numbers.
bool NeedsSharpFill(PresentScaling scaling, const PresentRect& rect, int logicalW = LOGICAL_WIDTH);

// Sharp filling, the same on every desktop: the picture as if enlarged by the
// next whole number with nearest pixels and then brought down to the target
// size with linear filtering, in one pass. Each screen pixel is one picture
// pixel, or a blend of two neighbours where their edge falls inside it: at
// most one blended screen pixel at each edge, and every picture pixel's
// solid part within one screen pixel of its neighbours' width.
class CSharpFill {
 public:
  // A frame of 0x00RRGGBB, `frameW` x 480 (the picture, with a panel beside
  // it or not), into `out`, w x h pixels whose rows start `pitch` pixels
  // apart. The taps of a size are worked out once.
  void Scale(const uint32_t* frame, int frameW, int w, int h, uint32_t* out, size_t pitch);

 private:
  // One screen column's (or row's) picture pixels and the share of the
  // second, 0..256; 0 where the screen pixel lies inside one picture pixel.
  struct Tap {
    uint16_t first, second;
    uint16_t share;
  };
  static std::vector<Tap> Taps(int source, int target);
  int tapsFrameW = 0, tapsW = 0, tapsH = 0;
  std::vector<Tap> columns, rows;
  std::vector<uint32_t> widened;  // the frame's rows at the target width
};

// The newest frame on its way from the frame thread (Present) to the window
// thread, which shows it, kept in one copy for the window thread to show and
// to repaint from. A frame equal to the one kept is dropped: idle play draws
// the same picture forty times a second. A host posts itself one wake-up
// when Put asks for it; until the window thread has shown the frame, later
// frames replace it without another wake-up. Thread-safe.
class CFrameMailbox {
 public:
  // Keeps a copy of a frame 480 high and 640 to MAX_FRAME_WIDTH wide (the
  // picture, with a panel beside it or not; others are ignored) unless it
  // equals the one kept; true when the window thread is to be woken for it.
  bool Put(const uint32_t* pixels, int width, int height);
  // The next frame is kept as new even when it equals the one kept (a host
  // whose picture may be gone: the display opened or resumed).
  void TakeNextAnyway();
  // The wake-up could not be posted: the next Put asks again.
  void WakeFailed() { wakePosted.store(false); }
  // A frame waits that no wake-up is on its way for (its posting failed):
  // the window thread shows it when it next looks.
  bool Stranded();
  // The kept frame's width; 0 before the first.
  int KeptWidth();
  // On the window thread: hands the kept frame and its width to `show` when
  // it came since the last call, or with `again` whenever one is kept (a
  // repaint); true when `show` took it. The next Put wakes the window thread
  // again. `show` runs under the mailbox's lock, the frame thread's Put
  // waiting meanwhile: it copies the pixels where they go (a texture, the
  // window) and returns true, or false to leave a frame it cannot take yet
  // (of a width it is not ready for) waiting, stranded, as new.
  template <class ShowPixels>
  bool Show(ShowPixels&& show, bool again = false) {
    wakePosted.store(false);
    std::lock_guard<std::mutex> lock(mutex);
    if (kept.empty() || (!fresh && !again)) return false;
    if (!show(static_cast<const uint32_t*>(kept.data()), keptWidth)) return false;
    fresh = false;
    return true;
  }

 private:
  std::mutex mutex;
  std::vector<uint32_t> kept;
  int keptWidth = 0;
  bool fresh = false;          // kept came after the last Show
  bool takeAnyway = false;     // the next Put is new whatever it holds
  std::atomic<bool> wakePosted{false};
};

// With MIRK_TRACE set, hosts note suspend, resume and full-screen switches on
// standard error (the end-to-end tests wait for these lines).
void TraceHost(const char* what);
