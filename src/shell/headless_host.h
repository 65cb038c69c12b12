#pragma once
// A window host without a screen, for tests: messages are queued in memory,
// posted by the test or the shell, and the last presented frame is kept (a
// frame equal to it is dropped, as every host drops it).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "shell/window_host.h"

class CHeadlessHost : public IWindowHost {
 public:
  // Make the next call of that step fail.
  bool failRegister = false;
  bool failCreate = false;
  int32_t presenterFailure = 0;  // negative: OpenPresenter returns it

  bool RegisterWindowClass(const char* className) override;
  bool CreateMainWindow(const WindowDesc& desc, IWindowTarget* target) override;
  bool HasWindow() const override;
  void ShowMainWindow() override;
  void DestroyMainWindow() override;

  WaitResult WaitMessage(uint32_t timeoutMs) override;
  bool PeekMessage(ShellMessage& out) override;
  int64_t DispatchMessage(const ShellMessage& msg) override;
  bool PostMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
  int64_t DefaultWindowProc(uint32_t message, uint64_t wParam, int64_t lParam) override;

  void MinimiseWindow() override;
  bool IsFullScreen() const override;
  void SetCursorVisible(bool visible) override;
  void GetCursorPosition(int& x, int& y) override;

  int32_t OpenPresenter(uint32_t displayFlags) override;
  void Present(const uint32_t* pixels, int width, int height) override;
  void SetPresenting(bool presenting) override;
  void ClosePresenter() override;
  void DeviceToLogical(int& x, int& y) override;
  void SetScaling(PresentScaling scaling) override;
  void SetFullScreen(bool fullScreen) override;
  void ShowErrorBox(const char* caption, const char* text) override;
  void OfferAnswers(const AnswerSet& answers) override;

  // What the shell did; safe to read from the test thread at any time.
  uint64_t Presents() const;
  std::vector<uint32_t> LastFrame() const;  // its pixels (640 or more by 480), empty before the first
  int Minimises() const;
  int DefaultCalls() const;
  bool CursorVisible() const;
  bool Presenting() const;
  int Resumes() const;  // times presenting was switched on
  std::string ErrorBoxText() const;  // "" when no box was shown
  std::string ErrorBoxCaption() const;
  int ErrorBoxes() const;
  std::string ClassName() const;
  WindowDesc CreatedWith() const;
  // The scaling in force: the window's first, or the last one set.
  PresentScaling Scaling() const;
  bool WasDestroyed() const;
  // The answers offered last, and how many times answers were offered.
  AnswerSet Offered() const;
  int Offers() const;
  // Blocks up to `ms` real milliseconds until at least `count` frames were
  // presented; false on timeout.
  bool WaitForPresents(uint64_t count, uint32_t ms) const;

 protected:
  // True once after presenting was switched on: the frame then given is
  // taken even when it equals the last (for hosts that keep frames their own
  // way).
  bool TakeAnyway();

 private:
  mutable std::mutex mutex;
  mutable std::condition_variable cv;
  std::deque<ShellMessage> queue;
  IWindowTarget* target = nullptr;
  bool window = false;
  bool destroyed = false;
  bool fullScreen = false;
  PresentScaling scaling = PresentScaling::Whole;
  bool cursorVisible = true;
  bool presenting = false;
  bool takeAnyway = false;  // presenting was switched on since the last frame
  int resumes = 0;
  uint64_t presents = 0;
  std::vector<uint32_t> lastFrame;
  int lastWidth = 0;
  int minimises = 0;
  int defaultCalls = 0;
  int errorBoxes = 0;
  std::string errorBoxText;
  std::string errorBoxCaption;
  std::string className;
  std::string title;
  WindowDesc desc;
  AnswerSet offered;
  int offers = 0;
};
