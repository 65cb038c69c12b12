#pragma once
// The software display kit: memory surfaces of 32-bit pixels, keyed and opaque
// copies, black fills and bitmap-font text, all clipped so that nothing ever
// reads or writes outside a surface; the display with its 640x480 back
// buffer; the key list; the frame timer. No SDL type appears here.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/result.h"
#include "shell/screen_text.h"

class IClock;
class IWindowHost;
class CBitmapFont;

// right and bottom are exclusive: {0, 0, 16, 16} is a 16x16 square.
struct CRect {
  int left;
  int top;
  int right;
  int bottom;
};

inline constexpr int LOGICAL_WIDTH = 640;
inline constexpr int LOGICAL_HEIGHT = 480;
// The widest frame a host is handed: the picture with a panel beside it.
inline constexpr int MAX_FRAME_WIDTH = 1024;

// BltFast flags.
inline constexpr uint32_t BLT_OPAQUE = 0;
inline constexpr uint32_t BLT_KEYED = 1;  // skip the source's key colour

// Font grid: 16x16 cells, 16 a row, codes 32..127 (256x96 pixels).
inline constexpr int FONT_CELL = 16;
inline constexpr int FONT_COLUMNS = 16;
inline constexpr int FONT_FIRST_CODE = 32;
inline constexpr int FONT_LAST_CODE = 127;

class CSurface {
 public:
  CSurface() = default;
  virtual ~CSurface() = default;
  CSurface(const CSurface&) = default;
  CSurface& operator=(const CSurface&) = default;

  // Loads a PNG picture (any alpha is dropped). A file that cannot be read
  // leaves an empty 0x0 surface and returns KIT_FILE_NOT_FOUND; drawing an
  // empty surface draws nothing.
  int32_t CreateSurface(const char* pngPath);
  // The same, with the same result (a damaged file is found now), but only
  // the file's bytes are kept until the pixels are first drawn or read: a
  // picture seldom shown costs the size of its file, not of its pixels.
  // Surfaces are drawn on one thread; the first use decodes on it.
  int32_t CreateSurfaceKeptPacked(const char* pngPath);
  // A black surface of w x h (1..16384 each); anything else leaves it empty
  // and returns E_INVALIDARG.
  int32_t CreateSurface(int w, int h);

  // Pixels of this colour (0x00RRGGBB) are skipped by keyed copies from this
  // surface (black until set). Black, magenta and white are the keys the
  // game uses.
  int32_t SetColorKey(uint32_t rgb);
  uint32_t GetColorKey() const { return colorKey; }

  int GetWidth() const { return width; }
  int GetHeight() const { return height; }
  bool IsEmpty() const { return width == 0 || height == 0; }

  // Copies `srcRect` of `src` (null = all of it) with its top left at (x, y).
  // The rectangle is clipped to the source and the copy to this surface;
  // what falls outside is skipped. A copy of a surface onto itself is allowed.
  int32_t BltFast(int x, int y, const CSurface& src, const CRect* srcRect, uint32_t flags);
  // Fills `rect` (null = all), clipped, with `colour` (the game uses black).
  int32_t FillRect(const CRect* rect, uint32_t colour);
  // One line of text with its top left at (x, y), 16 pixels a character;
  // characters outside 32..127 are skipped and take no room. Clipped.
  int32_t DrawText(int x, int y, const char* text, const CBitmapFont& font);

  // From now on the surface keeps the text drawn on it (screen_text.h), and
  // so, from their next drawing on, does every surface copied onto it.
  void KeepText() {
    if (!text) text.emplace();
  }
  // The text kept, null when none is.
  const CScreenText* Text() const { return text ? &*text : nullptr; }

  // 0x00RRGGBB; 0 outside the surface.
  uint32_t GetPixel(int x, int y) const;
  // Ignored outside the surface.
  void SetPixel(int x, int y, uint32_t rgb);
  // Row-major, GetWidth() pixels a row; null when empty.
  uint32_t* Pixels() {
    Unpack();
    return pixels.empty() ? nullptr : pixels.data();
  }
  const uint32_t* Pixels() const {
    Unpack();
    return pixels.empty() ? nullptr : pixels.data();
  }

 private:
  // A picture kept packed decodes its file's bytes now.
  void Unpack() const {
    if (!packed.empty()) UnpackNow();
  }
  void UnpackNow() const;
  int32_t Load(const char* pngPath, bool keepPacked);
  // BltFast's pixels: false when nothing was copied; else `to` is where
  // they went and `from` the part of `src` they came from.
  bool CopyPixels(int x, int y, const CSurface& src, const CRect* srcRect, uint32_t flags, CRect& to, CRect& from);

  int width = 0;
  int height = 0;
  uint32_t colorKey = 0;
  mutable std::vector<uint32_t> pixels;
  mutable std::string packed;  // the PNG file, until the pixels are wanted
  // A surface copied onto one that keeps its text is asked to keep its own
  // (the title's menu is written into the title picture), hence mutable.
  mutable std::optional<CScreenText> text;
};

// A font picture (loaded with key 0xFF00FF) turned into a font.
class CBitmapFont : public CSurface {
 public:
  // Fails (and the font draws nothing) unless the picture is at least
  // 256x96.
  int32_t CreateFont();
  bool IsFont() const { return ready; }
  // The apostrophe's glyph is one flat cell (the inverted font's word gap).
  bool ApostropheIsGap() const { return apostropheGap; }
  // Where the glyph of `code` lies in the picture; false for codes outside
  // 32..127.
  static bool GlyphRect(int code, CRect& out);

 private:
  bool ready = false;
  bool apostropheGap = false;
};

// Display flags.
inline constexpr uint32_t DISPLAY_FULLSCREEN = 0x2;

// The display: owns the back buffer and hands finished frames to the window
// host. Flip runs on the frame thread, suspension on the window thread.
//
// Every flip hands the frame over; the host keeps the newest frame, drops
// one equal to it (idle play redraws the same picture forty times a second)
// and repaints the window from the kept one on its own (see
// IWindowHost::Present).
class CDisplay {
 public:
  CDisplay() = default;
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  // Opens presentation on `host` with a black 640x480 back buffer.
  int32_t OpenDisplay(IWindowHost& host, uint32_t flags);
  // Any mode is accepted; the logical screen stays 640x480.
  int32_t SetDisplayMode(uint32_t mode);
  uint32_t GetDisplayMode() const { return mode.load(); }
  // Points `out` at the back buffer; KIT_NOT_OPEN before OpenDisplay.
  int32_t GetBackBuffer(CSurface*& out);
  // Makes `surface` (640x480) the back buffer, with its pixels as they are,
  // before the display opens: a game that draws into a picture of its own
  // from the start lets Flip take the frame from there instead of copying it
  // over. The surface must outlive the display. E_INVALIDARG for any other
  // size.
  int32_t AdoptBackBuffer(CSurface& surface);
  // Shows the back buffer now; the back buffer keeps its content. Callable
  // any number of times per frame. Nothing is shown while suspended; the
  // host takes the first flip after opening or resuming even when unchanged
  // (both switch its presenting on).
  int32_t Flip();
  // A panel shown to the right of the picture while it is set (a pad's
  // choices): the host is then handed frames of (640 + the panel's width) x
  // 480, the picture at the left as it is. Null: the picture alone. The
  // panel (480 high) must outlive its use; frame thread only, as Flip.
  void SetSidePanel(const CSurface* panel);
  int32_t SuspendDisplay();
  int32_t ResumeDisplay();
  int32_t CloseDisplay();
  bool IsOpen() const { return host.load() != nullptr; }
  bool IsSuspended() const { return suspended.load(); }
  // Window coordinates to logical screen coordinates, in place.
  int32_t DeviceToLogical(int& x, int& y);

 private:
  std::atomic<IWindowHost*> host{nullptr};
  std::atomic<bool> suspended{false};
  std::atomic<uint32_t> mode{0};
  uint32_t flags = 0;
  CSurface ownBackBuffer;
  CSurface* backBuffer = &ownBackBuffer;
  // The text last handed to the host, whether the next flip hands it over
  // whatever it says (after opening or resuming), the panel beside the
  // picture and the frame they make (frame thread only).
  std::vector<ScreenLine> shownText;
  std::atomic<bool> textNext{true};
  const CSurface* sidePanel = nullptr;
  std::vector<uint32_t> composed;
};

// The keyboard state at the time of a key message (the game does not read it).
struct KeyList {
  uint8_t down[256] = {};  // nonzero: the virtual key is held
};

// Keyboard input: tracks which keys are held while open. Window thread only.
class CKeyInput {
 public:
  int32_t OpenInput();
  int32_t CloseInput();
  bool IsOpen() const { return open; }
  // The shell reports each key message here before handing it on.
  void NoteKey(uint32_t key, bool down);
  int32_t GetKeyList(KeyList& out) const;

 private:
  bool open = false;
  KeyList held;
};

// Frame pacing on the clock seam.
class CFrameTimer {
 public:
  explicit CFrameTimer(IClock& clock) : clock(clock) {}
  // Starts counting frames at `fps` from now; fps 0 is refused.
  int32_t StartTimer(uint32_t fps);
  // Sleeps until the next frame is due and returns 0; when the frame is
  // already overdue returns KIT_FRAME_LATE at once and counts on from now.
  int32_t WaitForNextFrame();

 private:
  IClock& clock;
  std::atomic<uint32_t> framesPerSecond{0};
  std::atomic<uint32_t> startMs{0};
  std::atomic<uint64_t> frameNumber{0};
};
