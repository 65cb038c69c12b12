// The window host of tests: an in-memory message queue and a frame store.
#include "shell/headless_host.h"

#include <chrono>
#include <cstring>
#include <utility>

// The name is copied into a string of the host's own, a null one as "", for ClassName to return. A
// refused registration leaves the earlier name as it was.
bool CHeadlessHost::RegisterWindowClass(const char* name) {
  std::lock_guard<std::mutex> lock(mutex);
  if (failRegister) return false;
  className = name ? name : "";
  return true;
}

// All the state is stored before MSG_CREATE goes out, so a handler that asks HasWindow or
// IsFullScreen gets the new window's answer. The handler's result is not looked at.
bool CHeadlessHost::CreateMainWindow(const WindowDesc& windowDesc, IWindowTarget* windowTarget) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (failCreate) return false;
    desc = windowDesc;
    title = windowDesc.title ? windowDesc.title : "";
    // The kept description points at the host's own copy of the title, so CreatedWith can be read
    // after the caller's string is gone. The icon path is not copied and is therefore cleared.
    desc.title = title.c_str();
    desc.iconPath = nullptr;
    fullScreen = (windowDesc.flags & WINDOW_FULLSCREEN) != 0;
    scaling = windowDesc.scaling;
    target = windowTarget;
    window = true;
  }
  // Called with the mutex released: the handler may call back into this host, and a std::mutex
  // must not be locked twice by one thread.
  if (windowTarget) windowTarget->HandleWindowMessage(MSG_CREATE, 0, 0);
  return true;
}

bool CHeadlessHost::HasWindow() const {
  std::lock_guard<std::mutex> lock(mutex);
  return window;
}

void CHeadlessHost::ShowMainWindow() {}

// Does nothing without a window. MSG_DESTROY is delivered first, unlocked, while HasWindow is
// still true and the target still set; only then is the window marked as gone.
void CHeadlessHost::DestroyMainWindow() {
  IWindowTarget* windowTarget = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!window) return;
    windowTarget = target;
  }
  if (windowTarget) windowTarget->HandleWindowMessage(MSG_DESTROY, 0, 0);
  std::lock_guard<std::mutex> lock(mutex);
  window = false;
  destroyed = true;
  target = nullptr;
}

// Only looks at the queue: the message stays there until PeekMessage takes it. One already queued
// ends the wait at once.
WaitResult CHeadlessHost::WaitMessage(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex);
  bool got = cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !queue.empty(); });
  return got ? WaitResult::Message : WaitResult::Timeout;
}

// Takes messages in the order they were posted; `out` is left alone when there is none.
bool CHeadlessHost::PeekMessage(ShellMessage& out) {
  std::lock_guard<std::mutex> lock(mutex);
  if (queue.empty()) return false;
  out = queue.front();
  queue.pop_front();
  return true;
}

// The target is read under the lock but called outside it, because handlers commonly end in
// DefaultWindowProc, which takes the same mutex.
int64_t CHeadlessHost::DispatchMessage(const ShellMessage& msg) {
  IWindowTarget* windowTarget = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    windowTarget = target;
  }
  if (!windowTarget) return DefaultWindowProc(msg.message, msg.wParam, msg.lParam);
  return windowTarget->HandleWindowMessage(msg.message, msg.wParam, msg.lParam);
}

bool CHeadlessHost::PostMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(ShellMessage{message, wParam, lParam});
  }
  // WaitMessage and WaitForPresents share this condition variable, so all waiters are woken:
  // waking a single one could pick the wrong kind and leave the right one asleep.
  cv.notify_all();
  return true;
}

int64_t CHeadlessHost::DefaultWindowProc(uint32_t, uint64_t, int64_t) {
  std::lock_guard<std::mutex> lock(mutex);
  ++defaultCalls;
  return 0;
}

void CHeadlessHost::MinimiseWindow() {
  std::lock_guard<std::mutex> lock(mutex);
  ++minimises;
}

bool CHeadlessHost::IsFullScreen() const {
  std::lock_guard<std::mutex> lock(mutex);
  return fullScreen;
}

void CHeadlessHost::SetCursorVisible(bool visible) {
  std::lock_guard<std::mutex> lock(mutex);
  cursorVisible = visible;
}

void CHeadlessHost::GetCursorPosition(int& x, int& y) { x = y = 0; }

// Only a negative presenterFailure is a failure; zero and positive values both open with 0.
int32_t CHeadlessHost::OpenPresenter(uint32_t) {
  std::lock_guard<std::mutex> lock(mutex);
  return presenterFailure < 0 ? presenterFailure : 0;
}

void CHeadlessHost::Present(const uint32_t* pixels, int width, int height) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (pixels && width > 0 && height > 0) {
      const size_t count = size_t(width) * size_t(height);
      // Equal width and equal pixel count imply equal height, and the size test keeps memcmp
      // inside lastFrame. The width matters: 640x480 and 480x640 both hold 307200 pixels.
      const bool same = lastWidth == width && lastFrame.size() == count &&
                        std::memcmp(lastFrame.data(), pixels, count * sizeof(uint32_t)) == 0;
      // A dropped frame is neither counted nor announced, so WaitForPresents sees only the frames
      // taken.
      if (same && !takeAnyway) return;
      lastFrame.assign(pixels, pixels + count);
      lastWidth = width;
    }
    takeAnyway = false;
    ++presents;
  }
  cv.notify_all();
}

// Each call with `on` counts as a resume, even when presenting was on already, and lets one
// repeated frame through. Switching off leaves a pending takeAnyway set.
void CHeadlessHost::SetPresenting(bool on) {
  std::lock_guard<std::mutex> lock(mutex);
  if (on) {
    ++resumes;
    takeAnyway = true;
  }
  presenting = on;
}

bool CHeadlessHost::TakeAnyway() {
  std::lock_guard<std::mutex> lock(mutex);
  // Reading the flag also clears it, so a caller that gets true has used up the one exemption.
  return std::exchange(takeAnyway, false);
}

void CHeadlessHost::ClosePresenter() {
  std::lock_guard<std::mutex> lock(mutex);
  presenting = false;
}

void CHeadlessHost::DeviceToLogical(int&, int&) {}

void CHeadlessHost::ShowErrorBox(const char* caption, const char* text) {
  std::lock_guard<std::mutex> lock(mutex);
  ++errorBoxes;
  errorBoxCaption = caption ? caption : "";
  errorBoxText = text ? text : "";
}

uint64_t CHeadlessHost::Presents() const {
  std::lock_guard<std::mutex> lock(mutex);
  return presents;
}

std::vector<uint32_t> CHeadlessHost::LastFrame() const {
  std::lock_guard<std::mutex> lock(mutex);
  return lastFrame;
}

int CHeadlessHost::Minimises() const {
  std::lock_guard<std::mutex> lock(mutex);
  return minimises;
}

int CHeadlessHost::DefaultCalls() const {
  std::lock_guard<std::mutex> lock(mutex);
  return defaultCalls;
}

bool CHeadlessHost::CursorVisible() const {
  std::lock_guard<std::mutex> lock(mutex);
  return cursorVisible;
}

int CHeadlessHost::Resumes() const {
  std::lock_guard<std::mutex> lock(mutex);
  return resumes;
}

bool CHeadlessHost::Presenting() const {
  std::lock_guard<std::mutex> lock(mutex);
  return presenting;
}

std::string CHeadlessHost::ErrorBoxText() const {
  std::lock_guard<std::mutex> lock(mutex);
  return errorBoxText;
}

std::string CHeadlessHost::ErrorBoxCaption() const {
  std::lock_guard<std::mutex> lock(mutex);
  return errorBoxCaption;
}

int CHeadlessHost::ErrorBoxes() const {
  std::lock_guard<std::mutex> lock(mutex);
  return errorBoxes;
}

std::string CHeadlessHost::ClassName() const {
  std::lock_guard<std::mutex> lock(mutex);
  return className;
}

void CHeadlessHost::SetScaling(PresentScaling chosen) {
  std::lock_guard<std::mutex> lock(mutex);
  scaling = chosen;
}

void CHeadlessHost::SetFullScreen(bool on) {
  std::lock_guard<std::mutex> lock(mutex);
  fullScreen = on;
}

PresentScaling CHeadlessHost::Scaling() const {
  std::lock_guard<std::mutex> lock(mutex);
  return scaling;
}

// The title pointer in the returned copy still refers to the host's string, so it must not be used
// after the host is gone. Later SetScaling and SetFullScreen calls do not show here.
WindowDesc CHeadlessHost::CreatedWith() const {
  std::lock_guard<std::mutex> lock(mutex);
  return desc;
}

bool CHeadlessHost::WasDestroyed() const {
  std::lock_guard<std::mutex> lock(mutex);
  return destroyed;
}

// `count` is a total since the host was made, not a number of further frames: with 5 presented,
// asking for 5 returns at once and asking for 6 waits for one more.
bool CHeadlessHost::WaitForPresents(uint64_t count, uint32_t ms) const {
  std::unique_lock<std::mutex> lock(mutex);
  return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return presents >= count; });
}

// Every offer is counted, also one equal to the last.
void CHeadlessHost::OfferAnswers(const AnswerSet& answers) {
  std::lock_guard<std::mutex> lock(mutex);
  offered = answers;
  ++offers;
}

AnswerSet CHeadlessHost::Offered() const {
  std::lock_guard<std::mutex> lock(mutex);
  return offered;
}

int CHeadlessHost::Offers() const {
  std::lock_guard<std::mutex> lock(mutex);
  return offers;
}
