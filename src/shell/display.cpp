// The display, the key list and the frame timer.
#include <cstring>

#include "shell/clock.h"
#include "shell/display_kit.h"
#include "shell/window_host.h"

int32_t CDisplay::OpenDisplay(IWindowHost& windowHost, uint32_t displayFlags) {
  int32_t result = windowHost.OpenPresenter(displayFlags);
  if (Failed(result)) return result;
  flags = displayFlags;
  if (backBuffer == &ownBackBuffer) ownBackBuffer.CreateSurface(LOGICAL_WIDTH, LOGICAL_HEIGHT);
  if (windowHost.WantsScreenText()) backBuffer->KeepText();
  shownText.clear();
  textNext.store(true);
  suspended.store(false);
  host.store(&windowHost);
  windowHost.SetPresenting(true);
  return RESULT_OK;
}

int32_t CDisplay::SetDisplayMode(uint32_t newMode) {
  mode.store(newMode);
  return RESULT_OK;
}

int32_t CDisplay::GetBackBuffer(CSurface*& out) {
  if (!host.load()) return KIT_NOT_OPEN;
  out = backBuffer;
  return RESULT_OK;
}

int32_t CDisplay::AdoptBackBuffer(CSurface& surface) {
  if (surface.GetWidth() != LOGICAL_WIDTH || surface.GetHeight() != LOGICAL_HEIGHT) return E_INVALIDARG;
  backBuffer = &surface;
  ownBackBuffer = CSurface();
  return RESULT_OK;
}

int32_t CDisplay::Flip() {
  IWindowHost* windowHost = host.load();
  if (!windowHost) return KIT_NOT_OPEN;
  if (suspended.load()) return RESULT_OK;
  const uint32_t* frame = backBuffer->Pixels();
  int width = backBuffer->GetWidth();
  const int height = backBuffer->GetHeight();
  if (sidePanel != nullptr && sidePanel->GetHeight() == height && sidePanel->Pixels() != nullptr) {
    // The picture, then the panel, row by row.
    const int panelWidth = sidePanel->GetWidth();
    const int wide = width + panelWidth;
    composed.resize(size_t(wide) * size_t(height));
    for (int y = 0; y < height; ++y) {
      std::memcpy(&composed[size_t(y) * wide], frame + size_t(y) * width, size_t(width) * sizeof(uint32_t));
      std::memcpy(&composed[size_t(y) * wide + width], sidePanel->Pixels() + size_t(y) * panelWidth,
                  size_t(panelWidth) * sizeof(uint32_t));
    }
    frame = composed.data();
    width = wide;
  }
  // The host keeps the newest frame and drops one equal to it: one copy of
  // the picture between the game and the window, not one here as well.
  windowHost->Present(frame, width, height);
  if (const CScreenText* text = backBuffer->Text()) {
    const bool forced = textNext.exchange(false);
    std::vector<ScreenLine> lines = text->Lines();
    if (forced || lines != shownText) {
      shownText = std::move(lines);
      windowHost->PresentText(shownText);
    }
  }
  return RESULT_OK;
}

void CDisplay::SetSidePanel(const CSurface* panel) { sidePanel = panel; }

int32_t CDisplay::SuspendDisplay() {
  suspended.store(true);
  if (IWindowHost* windowHost = host.load()) windowHost->SetPresenting(false);
  return RESULT_OK;
}

int32_t CDisplay::ResumeDisplay() {
  // A host may have let its picture go while hidden: switched on again, it
  // takes the next frame whatever it holds, and the text goes with it.
  textNext.store(true);
  suspended.store(false);
  if (IWindowHost* windowHost = host.load()) windowHost->SetPresenting(true);
  return RESULT_OK;
}

int32_t CDisplay::CloseDisplay() {
  if (IWindowHost* windowHost = host.exchange(nullptr)) windowHost->ClosePresenter();
  return RESULT_OK;
}

int32_t CDisplay::DeviceToLogical(int& x, int& y) {
  IWindowHost* windowHost = host.load();
  if (!windowHost) return KIT_NOT_OPEN;
  windowHost->DeviceToLogical(x, y);
  return RESULT_OK;
}

int32_t CKeyInput::OpenInput() {
  open = true;
  held = KeyList{};
  return RESULT_OK;
}

int32_t CKeyInput::CloseInput() {
  open = false;
  held = KeyList{};
  return RESULT_OK;
}

void CKeyInput::NoteKey(uint32_t key, bool down) {
  if (!open || key > 255) return;
  held.down[key] = down ? 1 : 0;
}

int32_t CKeyInput::GetKeyList(KeyList& out) const {
  out = held;
  return open ? RESULT_OK : KIT_NOT_OPEN;
}

int32_t CFrameTimer::StartTimer(uint32_t fps) {
  if (fps == 0) return E_INVALIDARG;
  startMs.store(clock.NowMs());
  frameNumber.store(0);
  framesPerSecond.store(fps);
  return RESULT_OK;
}

int32_t CFrameTimer::WaitForNextFrame() {
  uint32_t fps = framesPerSecond.load();
  if (fps == 0) return KIT_NOT_OPEN;
  // Frame n is due at start + n * 1000 / fps, so 40 fps keeps exactly 25 ms
  // and rates that do not divide 1000 do not drift.
  uint64_t next = frameNumber.load() + 1;
  uint32_t start = startMs.load();
  uint32_t dueOffset = uint32_t((next * 1000) / fps);
  uint32_t elapsed = clock.NowMs() - start;
  if (elapsed <= dueOffset) {
    if (dueOffset > elapsed) clock.SleepMs(dueOffset - elapsed);
    if (next >= fps) {
      // A whole second: move the base on so the offsets stay small for ever.
      startMs.store(start + uint32_t((next * 1000) / fps));
      next = 0;
    }
    frameNumber.store(next);
    return RESULT_OK;
  }
  // Overdue: count on from now instead of racing to catch up.
  startMs.store(clock.NowMs());
  frameNumber.store(0);
  return KIT_FRAME_LATE;
}
