#pragma once
// Where the 640x480 logical screen goes on a desktop: the sums every window
// host shares, so the game looks the same on each platform.

#include "shell/window_host.h"

// The first window size: the largest whole multiple of 640x480 that leaves
// room on a desktop of deskW x deskH (at least 1x).
void WindowedSize(int deskW, int deskH, int& w, int& h);

// Where the logical screen lies in an output of outW x outH, centred. Whole:
// the largest whole-number scale that fits, else the largest fractional one;
// Fill: the largest scale that fits, whole or not.
struct PresentRect {
  int x, y, w, h;
};
PresentRect LetterboxRect(int outW, int outH, PresentScaling scaling = PresentScaling::Whole);

// With MIRK_TRACE set, hosts note suspend, resume and full-screen switches on
// standard error (the end-to-end tests wait for these lines).
void TraceHost(const char* what);
