#pragma once
// The SDL2 backend: the window host and the sound backend on SDL audio. SDL
// types stay inside the .cpp files.

#include <cstdint>
#include <memory>
#include <string>

#include "shell/sound_kit.h"
#include "shell/sound_mixer.h"
#include "shell/presentation.h"
#include "shell/window_host.h"

class CSdlHost : public IWindowHost {
 public:
  CSdlHost();
  ~CSdlHost() override;
  CSdlHost(const CSdlHost&) = delete;
  CSdlHost& operator=(const CSdlHost&) = delete;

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

  struct State;

 private:
  // Wakes the window thread to take the presentation asked for.
  void PostPresentation();
  std::unique_ptr<State> state;
};

// Design-order key mapping: the virtual-key code of an SDL keycode, 0 when
// the game has no use for the key.
uint32_t VirtualKeyOf(int32_t sdlKeycode);

// Decodes MPEG audio layer 3 through libmpg123 into 16-bit samples at the
// file's own rate and channels. False, with the reason in `why`, when the
// bytes are not such audio.
bool DecodeMp3(const uint8_t* data, size_t size, PcmSound& out, std::string& why);

// Sound on SDL's audio device, the 32 channels mixed by the kit's mixer;
// silent when no device opens.
class CSdlMixerBackend : public ISoundBackend {
 public:
  CSdlMixerBackend();
  ~CSdlMixerBackend() override;
  CSdlMixerBackend(const CSdlMixerBackend&) = delete;
  CSdlMixerBackend& operator=(const CSdlMixerBackend&) = delete;

  bool Open(int rate, int channels) override;
  int LoadSample(const char* path, bool loop) override;
  int Play(int sample) override;
  void Stop(int channel) override;
  void Close() override;
  void SetVolume(int musicPercent, int soundPercent) override;
  // True while `channel` plays (for tests).
  bool IsPlaying(int channel) const;

  struct State;

 private:
  std::unique_ptr<State> state;
};
