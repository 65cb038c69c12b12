#pragma once
// The Win32 window host: a registered window class, the main window, the
// message pump and a window procedure that hands the desktop's messages to
// the shell unchanged (the shell uses the desktop's numbering). Frames are
// shown with StretchDIBits, scaled by whole numbers where they fit,
// letterboxed, nearest pixel (or filled sharply, presentation.h); full
// screen is a borderless window over the whole monitor. No Windows type
// appears here.

#include <cstdint>
#include <memory>

#include "shell/window_host.h"

class CWin32Host : public IWindowHost {
 public:
  CWin32Host();
  ~CWin32Host() override;
  CWin32Host(const CWin32Host&) = delete;
  CWin32Host& operator=(const CWin32Host&) = delete;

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

  // Alt+Enter: between full screen and a window (window thread).
  void ToggleFullScreen();
  // The window's handle as a number (for tests); 0 when there is none.
  uintptr_t WindowHandle() const;

  struct State;

 private:
  std::unique_ptr<State> state;
};
