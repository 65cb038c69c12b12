// The SDL window host: the main window, event translation into the shell's
// messages, and presentation of the frames that Flip hands over.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "shell/display_kit.h"
#include "shell/key_table.h"
#include "shell/keys.h"
#include "shell/presentation.h"
#include "platform/sdl/sdl_pad.h"

namespace {

constexpr int WIDTH = LOGICAL_WIDTH;
constexpr int HEIGHT = LOGICAL_HEIGHT;

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// SDL quietly falls back to an invisible window when there is no screen; a
// player would see nothing and an unattended run would hang, so only a real
// display or a driver the user chose counts.
bool DisplayAvailable() {
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
}

bool FallbackDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Drivers that draw in software however they are reached: through them the
// accelerated path costs several times what plain copies into the window do.
bool SoftwareGraphicsDriver(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (std::strstr(name, soft) != nullptr) return true;
  }
  return false;
}

// Without a render node no graphics card can draw for us: every GL driver
// would draw in software, and starting one costs tens of megabytes.
bool GraphicsCardReachable() {
  for (int node = 128; node < 136; ++node) {
    const std::string path = "/dev/dri/renderD" + std::to_string(node);
    if (::access(path.c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

// The shell's box says only that the window could not be made; the reason
// goes to standard error beside it.
bool RefuseWindow(const char* why) {
  std::fprintf(stderr, "mirkholme: no window: %s\n", why);
  return false;
}

}  // namespace

uint32_t VirtualKeyOf(int32_t sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return uint32_t('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return uint32_t('0' + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return uint32_t(KEY_F1 + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_KP_0: return KEY_PAD_0;
    case SDLK_KP_1: return KEY_PAD_0 + 1;
    case SDLK_KP_2: return KEY_PAD_0 + 2;
    case SDLK_KP_3: return KEY_PAD_0 + 3;
    case SDLK_KP_4: return KEY_PAD_0 + 4;
    case SDLK_KP_5: return KEY_PAD_0 + 5;
    case SDLK_KP_6: return KEY_PAD_0 + 6;
    case SDLK_KP_7: return KEY_PAD_0 + 7;
    case SDLK_KP_8: return KEY_PAD_0 + 8;
    case SDLK_KP_9: return KEY_PAD_9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KEY_RETURN;
    case SDLK_BACKSPACE: return KEY_BACKSPACE;
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_SPACE: return KEY_SPACE;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_UP: return KEY_UP;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_KP_PLUS: return KEY_ADD;
    case SDLK_KP_MINUS: return KEY_SUBTRACT;
    case SDLK_EQUALS: return KEY_OEM_PLUS;
    case SDLK_MINUS: return KEY_OEM_MINUS;
    case SDLK_PAGEUP: return KEY_PAGE_UP;
    case SDLK_PAGEDOWN: return KEY_PAGE_DOWN;
    default: return 0;
  }
}

struct CSdlHost::State {
  bool videoReady = false;
  bool classRegistered = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  IWindowTarget* target = nullptr;
  uint32_t wakeEvent = 0;   // a posted message waits
  uint32_t frameEvent = 0;  // a frame waits to be shown
  uint32_t presentEvent = 0;  // the settings page chose another presentation
  std::atomic<bool> fullScreen{false};
  std::atomic<bool> presenting{false};
  bool doubleClicks = false;
  PresentScaling scaling = PresentScaling::Whole;
  PresentPath path = PresentPath::Automatic;
  // What the settings page asked for, taken by the window thread.
  std::atomic<PresentScaling> wantedScaling{PresentScaling::Whole};
  std::atomic<int> wantedFullScreen{-1};  // -1: no change asked
  uint32_t swallowUp = 0;  // the key whose release goes with a full-screen switch
  BoundKeys fullScreenKeys = CKeyBindings::DefaultKeysOf(KeyCommand::FullScreen);
  CSdlPads pads;
  bool firstFrameShown = false;

  // Messages for the window thread: translated events and posted messages.
  std::mutex queueMutex;
  std::condition_variable queueCv;
  std::deque<ShellMessage> queue;

  // The newest frame from the frame thread; the texture holds the one on
  // screen, so repaints need no copy of their own.
  CFrameMailbox frames;
  bool textureFilled = false;   // the texture holds a frame
  bool textureCurrent = false;  // ... the kept one
  std::mutex frameMutex;  // the sizes and the mouse position below
  int shownWidth = WIDTH;  // the picture's, or with a pad's panel beside it
  PresentRect shownRect{0, 0, WIDTH, HEIGHT};
  // Fill at a size that is no whole multiple: the kept frame filled sharply
  // at the picture's size, copied one to one; while it is shown the frame's
  // own texture is left as it was.
  CSharpFill sharpFill;
  SDL_Texture* fillTexture = nullptr;
  int fillW = 0, fillH = 0;
  bool filled = false;       // the fill texture holds a frame
  bool fillCurrent = false;  // ... the kept one
  int outW = WIDTH, outH = HEIGHT;  // renderer output in pixels
  int winW = WIDTH, winH = HEIGHT;  // window in its own coordinates
  int mouseX = WIDTH / 2, mouseY = HEIGHT / 2;  // last seen over the window

  // SDL wakes the window thread's wait by sending an X event to the window
  // from the pushing thread; a push that races the window's destruction
  // sends to a window that is gone, and Xlib ends the program for it. So
  // the pushes and the destruction take turns.
  std::mutex wakeMutex;
  int PushEvent(uint32_t type) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = type;
    std::lock_guard<std::mutex> lock(wakeMutex);
    return SDL_PushEvent(&ev);
  }
  void DestroyWindow() {
    std::lock_guard<std::mutex> lock(wakeMutex);
    SDL_DestroyWindow(window);
    window = nullptr;
  }

  void Push(const ShellMessage& msg) {
    {
      std::lock_guard<std::mutex> lock(queueMutex);
      queue.push_back(msg);
    }
    queueCv.notify_all();
  }

  // The renderer and the streaming texture of the chosen path; the software
  // renderer draws into the window's own framebuffer (SDL's framebuffer
  // acceleration off), which is what a driver that draws in software does
  // anyway, at a fraction of the cost.
  bool OpenRenderer() {
    const bool tryCard =
        path == PresentPath::Accelerated || (path == PresentPath::Automatic && GraphicsCardReachable());
    if (!renderer && tryCard) {
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
      if (renderer && path == PresentPath::Automatic && SoftwareGraphicsDriver(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
      }
    }
    if (!renderer) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name) {
      TraceHost((std::string("presenting through ") + info.name).c_str());
    }
    return OpenTexture();
  }

  bool OpenTexture() {
    if (!texture) {
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shownWidth, HEIGHT);
      if (!texture) return false;
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    return true;
  }

  // A lost device takes the renderer along, lost targets only the texture;
  // either way the kept frame is shown again at once.
  void Reset(bool device) {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    textureFilled = textureCurrent = false;
    DropFillTexture();
    if (device && renderer) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
    if (renderer ? OpenTexture() : OpenRenderer()) Render();
  }

  // A frame whose wake-up could not be posted is shown at the next pump: the
  // display sends no frame again that equals the last.
  void RenderIfPending() {
    if (frames.Stranded() && presenting.load()) Render();
  }

  void DropFillTexture() {
    if (fillTexture) SDL_DestroyTexture(fillTexture);
    fillTexture = nullptr;
    fillW = fillH = 0;
    filled = fillCurrent = false;
  }

  // A fill texture of the picture's size; false when it cannot be made
  // (then the frame is stretched as it is).
  bool FillTextureFor(const PresentRect& r) {
    if (fillTexture && fillW == r.w && fillH == r.h) return true;
    DropFillTexture();
    fillTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
    if (!fillTexture) return false;
    SDL_SetTextureBlendMode(fillTexture, SDL_BLENDMODE_NONE);
    fillW = r.w;
    fillH = r.h;
    return true;
  }

  // A frame of another width (a pad's panel beside the picture, or no more)
  // takes a texture of its width and, in a window of a whole multiple of the
  // old one, a window of the same multiple of the new.
  void Rewiden(int width) {
    const int was = shownWidth;
    shownWidth = width;
    if (texture) {
      SDL_DestroyTexture(texture);
      texture = nullptr;
      textureFilled = textureCurrent = false;
      if (renderer) OpenTexture();
    }
    DropFillTexture();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const int scale = wh / HEIGHT;
    if (fullScreen.load() || scale < 1 || ww != was * scale || wh != HEIGHT * scale) return;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) == 0 &&
        width * scale > usable.w - 32) {
      return;  // no room: the window stays, the picture in it a size smaller
    }
    SDL_SetWindowSize(window, width * scale, wh);
  }

  // The texture the picture is drawn from, brought up to the kept frame:
  // the frame's own, or with sharp filling the frame filled at the picture's
  // size, each written straight from the mailbox. Null while it holds none.
  SDL_Texture* Refresh() {
    const int width = frames.KeptWidth();
    if (width != 0 && width != shownWidth) Rewiden(width);
    if (!texture) return nullptr;
    int ow = WIDTH, oh = HEIGHT, ww = WIDTH, wh = HEIGHT;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_GetWindowSize(window, &ww, &wh);
    {
      // The frame thread reads the window size for its cursor position.
      std::lock_guard<std::mutex> lock(frameMutex);
      outW = ow;
      outH = oh;
      winW = ww;
      winH = wh;
    }
    shownRect = LetterboxRect(outW, outH, scaling, shownWidth);
    const bool sharp = NeedsSharpFill(scaling, shownRect, shownWidth) && FillTextureFor(shownRect);
    frames.Show(
        [&](const uint32_t* pixels, int frameWidth) {
          if (frameWidth != shownWidth) return false;  // its width changed meanwhile: the next look takes it
          if (sharp) {
            void* out = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(fillTexture, nullptr, &out, &pitch) != 0) return false;
            sharpFill.Scale(pixels, frameWidth, fillW, fillH, static_cast<uint32_t*>(out),
                            size_t(pitch) / sizeof(uint32_t));
            SDL_UnlockTexture(fillTexture);
            filled = fillCurrent = true;
            textureCurrent = false;
          } else {
            SDL_UpdateTexture(texture, nullptr, pixels, frameWidth * int(sizeof(uint32_t)));
            textureFilled = textureCurrent = true;
            fillCurrent = false;
          }
          return true;
        },
        sharp ? !fillCurrent : !textureCurrent);
    if (sharp && filled) return fillTexture;
    return textureFilled ? texture : nullptr;
  }

  void Render() {
    if (!renderer) return;
    SDL_Texture* shown = Refresh();
    if (!texture) return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (!shown) {
      SDL_RenderClear(renderer);
    } else {
      // Only the bars around the picture are cleared: the picture covers the
      // rest, and a whole clear would cost as much as the copy itself.
      const SDL_Rect dst{shownRect.x, shownRect.y, shownRect.w, shownRect.h};
      const SDL_Rect bars[4] = {
          {0, 0, outW, dst.y},
          {0, dst.y + dst.h, outW, outH - dst.y - dst.h},
          {0, dst.y, dst.x, dst.h},
          {dst.x + dst.w, dst.y, outW - dst.x - dst.w, dst.h},
      };
      for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
      }
      SDL_RenderCopy(renderer, shown, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
    if (!firstFrameShown && shown) {
      // The start-up benchmark times the program to this line.
      firstFrameShown = true;
      TraceHost("first frame shown");
    }
  }

  void UpdateCursor() {
    if (target) target->HandleWindowMessage(MSG_SETCURSOR, 0, MakePointParam(HT_CLIENT, MSG_MOUSEMOVE));
  }

  void ToggleFullScreen() {
    if (!window) return;
    bool toFull = !fullScreen.load();
    if (toFull) {
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowResizable(window, SDL_TRUE);
      SDL_SetWindowBordered(window, SDL_TRUE);
      SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
      SDL_Rect usable;
      int w = WIDTH;
      int h = HEIGHT;
      if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) == 0) {
        WindowedSize(usable.w, usable.h, w, h, shownWidth);
      }
      SDL_SetWindowSize(window, w, h);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    fullScreen.store(toFull);
    TraceHost(toFull ? "presenting full screen" : "presenting in a window");
    if (!toFull) SDL_ShowCursor(SDL_ENABLE);
    UpdateCursor();
    Render();
  }

  void TakePresentation() {
    scaling = wantedScaling.load();
    const int full = wantedFullScreen.exchange(-1);
    if (full >= 0 && (full != 0) != fullScreen.load()) {
      ToggleFullScreen();  // shows the frame again itself
      return;
    }
    Render();
  }

  void Translate(const SDL_Event& ev) {
    if (ev.type == wakeEvent) return;
    if (ev.type == presentEvent) {
      TakePresentation();
      return;
    }
    if (pads.Translate(ev, [this](const ShellMessage& msg) { Push(msg); })) return;
    if (ev.type == frameEvent) {
      // The newest frame goes into the texture either way, and is drawn
      // while presenting.
      if (presenting.load()) {
        Render();
      } else {
        Refresh();
      }
      return;
    }
    switch (ev.type) {
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (renderer) Reset(ev.type == SDL_RENDER_DEVICE_RESET);
        break;
      case SDL_QUIT:
        Push(ShellMessage{MSG_SYSCOMMAND, SC_CLOSE, 0});
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            Push(ShellMessage{MSG_SYSCOMMAND, SC_CLOSE, 0});
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            TraceHost("window minimised");
            Push(ShellMessage{MSG_SIZE, SIZE_MINIMIZED, 0});
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Push(ShellMessage{MSG_ACTIVATE, 1, 0});
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            Push(ShellMessage{MSG_ACTIVATE, 0, 0});
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            Push(ShellMessage{MSG_SIZE, SIZE_RESTORED,
                              MakePointParam(ev.window.data1, ev.window.data2)});
            Render();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            Render();
            break;
          case SDL_WINDOWEVENT_ENTER:
            UpdateCursor();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const uint32_t key = VirtualKeyOf(ev.key.keysym.sym);
        if (key == 0) break;
        // The full-screen keys (the key table's) belong to the presentation,
        // not to the game, and so does the release of the key that switched.
        const uint32_t chord = (ev.key.keysym.mod & KMOD_ALT) ? key | KEY_WITH_ALT : key;
        if (ev.type == SDL_KEYDOWN && IsFullScreenKey(chord, fullScreenKeys)) {
          if (!ev.key.repeat) ToggleFullScreen();
          swallowUp = key;
          break;
        }
        if (ev.type == SDL_KEYUP && (key == swallowUp || IsFullScreenKey(key, fullScreenKeys))) {
          if (key == swallowUp) swallowUp = 0;
          break;
        }
        if (ev.type == SDL_KEYDOWN) {
          Push(ShellMessage{MSG_KEYDOWN, key, ev.key.repeat ? KEY_REPEAT_BIT : 0});
        } else {
          Push(ShellMessage{MSG_KEYUP, key, 0});
        }
        break;
      }
      case SDL_MOUSEMOTION:
        {
          std::lock_guard<std::mutex> lock(frameMutex);
          mouseX = ev.motion.x;
          mouseY = ev.motion.y;
        }
        Push(ShellMessage{MSG_SETCURSOR, 0, MakePointParam(HT_CLIENT, MSG_MOUSEMOVE)});
        Push(ShellMessage{MSG_MOUSEMOVE, 0, MakePointParam(ev.motion.x, ev.motion.y)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button != SDL_BUTTON_LEFT) break;
        if (ev.type == SDL_MOUSEBUTTONUP) {
          Push(ShellMessage{MSG_LBUTTONUP, 0, MakePointParam(ev.button.x, ev.button.y)});
        } else if (doubleClicks && ev.button.clicks == 2) {
          Push(ShellMessage{MSG_LBUTTONDBLCLK, 0, MakePointParam(ev.button.x, ev.button.y)});
        } else {
          Push(ShellMessage{MSG_LBUTTONDOWN, 0, MakePointParam(ev.button.x, ev.button.y)});
        }
        break;
      default:
        break;
    }
  }
};

CSdlHost::CSdlHost() : state(std::make_unique<State>()) {}

CSdlHost::~CSdlHost() {
  ClosePresenter();
  state->pads.Close();
  if (state->window) state->DestroyWindow();
  if (state->videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool CSdlHost::RegisterWindowClass(const char* className) {
  state->classRegistered = className != nullptr;
  return state->classRegistered;
}

bool CSdlHost::CreateMainWindow(const WindowDesc& desc, IWindowTarget* target) {
  State& s = *state;
  if (!s.classRegistered || s.window) return false;
  if (!DisplayAvailable()) return RefuseWindow("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  if (!s.videoReady) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return RefuseWindow(SDL_GetError());
    s.videoReady = true;
    if (FallbackDriver(SDL_GetCurrentVideoDriver()) && !EnvSet("SDL_VIDEODRIVER"))
      return RefuseWindow("only an invisible fallback display is available");
    uint32_t first = SDL_RegisterEvents(3);
    if (first == uint32_t(-1)) return RefuseWindow(SDL_GetError());
    s.wakeEvent = first;
    s.frameEvent = first + 1;
    s.presentEvent = first + 2;
    // Without pads the game plays on the keyboard as ever.
    s.pads.Open();
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  bool full = (desc.flags & WINDOW_FULLSCREEN) != 0;
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  int w = WIDTH;
  int h = HEIGHT;
  if (full) {
    // Made as large as the screen, borderless, at its corner: a window
    // manager takes the full-screen request (it is carried as a property
    // when the window is first shown), but without one nobody acts on it
    // and SDL would draw for the whole screen into a small window.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_BORDERLESS;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0) {
      x = bounds.x;
      y = bounds.y;
      w = bounds.w;
      h = bounds.h;
    }
  } else {
    if (desc.flags & WINDOW_RESIZABLE) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) WindowedSize(usable.w, usable.h, w, h);
  }
  s.window = SDL_CreateWindow(desc.title ? desc.title : "", x, y, w, h, flags);
  if (!s.window) return RefuseWindow(SDL_GetError());
  if (!full) SDL_SetWindowMinimumSize(s.window, WIDTH / 2, HEIGHT / 2);
  if (desc.iconPath) {
    CSurface picture;
    if (Succeeded(picture.CreateSurface(desc.iconPath))) {
      if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
              picture.Pixels(), picture.GetWidth(), picture.GetHeight(), 32, picture.GetWidth() * 4,
              SDL_PIXELFORMAT_RGB888)) {
        SDL_SetWindowIcon(s.window, icon);
        SDL_FreeSurface(icon);
      }
    }
  }
  s.fullScreen.store(full);
  s.doubleClicks = (desc.flags & WINDOW_DOUBLECLICKS) != 0;
  s.scaling = desc.scaling;
  s.wantedScaling.store(desc.scaling);
  s.path = desc.path;
  s.fullScreenKeys = desc.fullScreenKeys;
  s.target = target;
  if (target) target->HandleWindowMessage(MSG_CREATE, 0, 0);
  return true;
}

bool CSdlHost::HasWindow() const { return state->window != nullptr; }

void CSdlHost::ShowMainWindow() {
  if (!state->window) return;
  SDL_ShowWindow(state->window);
  SDL_RaiseWindow(state->window);
  SDL_ShowCursor(state->fullScreen.load() ? SDL_DISABLE : SDL_ENABLE);
}

void CSdlHost::DestroyMainWindow() {
  State& s = *state;
  if (!s.window) return;
  if (s.target) s.target->HandleWindowMessage(MSG_DESTROY, 0, 0);
  s.target = nullptr;
  ClosePresenter();
  s.DestroyWindow();
}

WaitResult CSdlHost::WaitMessage(uint32_t timeoutMs) {
  State& s = *state;
  {
    std::unique_lock<std::mutex> lock(s.queueMutex);
    if (!s.queue.empty()) return WaitResult::Message;
    if (!s.videoReady) {
      bool got = s.queueCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !s.queue.empty(); });
      return got ? WaitResult::Message : WaitResult::Timeout;
    }
  }
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, int(timeoutMs)) == 0) return WaitResult::Timeout;
  s.Translate(ev);
  return WaitResult::Message;
}

bool CSdlHost::PeekMessage(ShellMessage& out) {
  State& s = *state;
  if (s.videoReady) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) s.Translate(ev);
    s.RenderIfPending();
  }
  std::lock_guard<std::mutex> lock(s.queueMutex);
  if (s.queue.empty()) return false;
  out = s.queue.front();
  s.queue.pop_front();
  return true;
}

int64_t CSdlHost::DispatchMessage(const ShellMessage& msg) {
  if (!state->target) return DefaultWindowProc(msg.message, msg.wParam, msg.lParam);
  return state->target->HandleWindowMessage(msg.message, msg.wParam, msg.lParam);
}

bool CSdlHost::PostMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
  State& s = *state;
  s.Push(ShellMessage{message, wParam, lParam});
  if (s.videoReady) s.PushEvent(s.wakeEvent);
  return true;
}

int64_t CSdlHost::DefaultWindowProc(uint32_t message, uint64_t, int64_t) {
  // The window system has already moved, sized or minimised the window by
  // the time its event arrives; what is left is the default cursor.
  if (message == MSG_SETCURSOR && state->videoReady) SDL_ShowCursor(SDL_ENABLE);
  return 0;
}

void CSdlHost::MinimiseWindow() {
  if (state->window) SDL_MinimizeWindow(state->window);
}

bool CSdlHost::IsFullScreen() const { return state->fullScreen.load(); }

void CSdlHost::SetCursorVisible(bool visible) {
  if (state->videoReady) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void CSdlHost::GetCursorPosition(int& x, int& y) {
  // Called from the frame thread: the position the window thread last saw.
  std::lock_guard<std::mutex> lock(state->frameMutex);
  x = state->mouseX;
  y = state->mouseY;
}

int32_t CSdlHost::OpenPresenter(uint32_t) {
  State& s = *state;
  if (!s.window) return KIT_NO_DEVICE;
  if (!s.OpenRenderer()) return KIT_NO_DEVICE;
  s.Render();
  return RESULT_OK;
}

void CSdlHost::Present(const uint32_t* pixels, int width, int height) {
  State& s = *state;
  if (!s.frames.Put(pixels, width, height)) return;
  if (!s.videoReady || s.PushEvent(s.frameEvent) != 1) s.frames.WakeFailed();
}

void CSdlHost::SetPresenting(bool presenting) {
  if (presenting) state->frames.TakeNextAnyway();
  bool was = state->presenting.exchange(presenting);
  if (was != presenting) TraceHost(presenting ? "display resumed" : "display suspended");
}

void CSdlHost::SetScaling(PresentScaling scaling) {
  state->wantedScaling.store(scaling);
  PostPresentation();
}

void CSdlHost::SetFullScreen(bool fullScreen) {
  state->wantedFullScreen.store(fullScreen ? 1 : 0);
  PostPresentation();
}

void CSdlHost::PostPresentation() {
  if (state->videoReady) state->PushEvent(state->presentEvent);
}

void CSdlHost::ClosePresenter() {
  State& s = *state;
  s.presenting.store(false);
  s.DropFillTexture();
  if (s.texture) SDL_DestroyTexture(s.texture);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  s.texture = nullptr;
  s.renderer = nullptr;
  s.textureFilled = s.textureCurrent = false;
}

void CSdlHost::DeviceToLogical(int& x, int& y) {
  State& s = *state;
  // Window coordinates to output pixels (they differ on high-density screens).
  int64_t px = s.winW > 0 ? int64_t(x) * s.outW / s.winW : x;
  int64_t py = s.winH > 0 ? int64_t(y) * s.outH / s.winH : y;
  const PresentRect& r = s.shownRect;
  if (r.w <= 0 || r.h <= 0) return;
  x = int((px - r.x) * s.shownWidth / r.w);
  y = int((py - r.y) * HEIGHT / r.h);
}

void CSdlHost::ShowErrorBox(const char* caption, const char* text) {
  WriteErrorBoxLine(caption, text);
  // No box without a screen: nobody could close it. (A box needs no window:
  // a start refused before its window, for a data folder in use or a MEDIA
  // folder missing, says why in one too, where a player started from a menu
  // sees it.)
  if (!DisplayAvailable()) return;
  if (state->window) SDL_RaiseWindow(state->window);
  // The program ends after the box: a request to end it (SIGTERM, Ctrl+C)
  // must not wait for a click that nobody may give.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ErrorBoxCaptionOf(caption), ErrorBoxTextOf(text), state->window);
}
