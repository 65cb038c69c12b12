#pragma once
// Gamepads through SDL's game controller API: SDL's own mapping database
// (and SDL_GAMECONTROLLERCONFIG) names the buttons of any pad SDL knows, pads
// come and go while the game runs, and every press becomes the shell's
// MSG_PAD_BUTTON, every change of how many there are MSG_PAD_COUNT
// (shell/pad.h). Window thread only.

#include <SDL.h>

#include <functional>
#include <vector>

#include "shell/pad.h"
#include "shell/window_host.h"

class CSdlPads {
 public:
  using Post = std::function<void(const ShellMessage&)>;
  ~CSdlPads() { Close(); }
  // The game controller subsystem; false when SDL has none (no pads then).
  bool Open();
  void Close();
  // Takes a pad's event (true), posting what it means; false for any other.
  bool Translate(const SDL_Event& ev, const Post& post);
  int Count() const { return int(pads.size()); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int32_t x = 0, y = 0;  // the left stick
    CStickButtons stick;
    CTriggerButton left, right;
  };
  void Counted(const Post& post) const;
  Pad* Find(SDL_JoystickID id);

  bool ready = false;
  std::vector<Pad> pads;
};

// The pad's button of an SDL game controller button; false for one the
// game has no use for (the guide button, the sticks' clicks, the paddles).
bool PadButtonOf(int sdlButton, PadButton& button);
