/*
 * Turns SDL game controller events into shell messages handed to a callback. Open must succeed
 * before SDL delivers these events; device-added and device-removed events then keep the list of
 * open pads, and button and axis events are looked up in it by instance id. Sticks and triggers
 * are reduced to the same button message as real buttons, so the receiver sees one kind of press.
 */
#include "platform/sdl/sdl_pad.h"

// Leaves `button` untouched when it returns false, so callers must test the result first.
bool PadButtonOf(int sdlButton, PadButton& button) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: button = PadButton::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = PadButton::Down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = PadButton::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = PadButton::Right; return true;
    case SDL_CONTROLLER_BUTTON_A: button = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: button = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: button = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: button = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: button = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: button = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_START: button = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: button = PadButton::Back; return true;
    default: return false;
  }
}

bool CSdlPads::Open() {
  // SDL counts subsystem starts, so `ready` keeps repeated calls to one start, matched by the
  // single quit in Close.
  if (!ready) ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // The pads already there come as device-added events, as later ones do.
  return ready;
}

void CSdlPads::Close() {
  // Controllers are closed while their subsystem is still running.
  for (Pad& pad : pads) SDL_GameControllerClose(pad.controller);
  pads.clear();
  if (ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  ready = false;
}

// The pointer goes into the vector, so adding or removing a pad invalidates it; use it only within
// the current event.
CSdlPads::Pad* CSdlPads::Find(SDL_JoystickID id) {
  for (Pad& pad : pads) {
    if (pad.id == id) return &pad;
  }
  return nullptr;
}

void CSdlPads::Counted(const Post& post) const {
  // The pads' choices are drawn beside the picture (lParam 1).
  post(ShellMessage{MSG_PAD_COUNT, uint64_t(pads.size()), 1});
}

// True means the event was a controller event, even if nothing was posted; false leaves it to the
// caller.
bool CSdlPads::Translate(const SDL_Event& ev, const Post& post) {
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Here `which` is a device index; in the other controller events it is the instance id,
      // hence the lookup below.
      SDL_GameController* controller = SDL_GameControllerOpen(ev.cdevice.which);
      if (controller == nullptr) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (Find(id) != nullptr) {
        SDL_GameControllerClose(controller);  // opened twice: one is enough
        return true;
      }
      Pad pad;
      pad.controller = controller;
      pad.id = id;
      pads.push_back(pad);
      Counted(post);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < pads.size(); ++i) {
        if (pads[i].id != ev.cdevice.which) continue;
        SDL_GameControllerClose(pads[i].controller);
        pads.erase(pads.begin() + long(i));
        Counted(post);
        break;
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN: {
      PadButton button{};
      if (Find(ev.cbutton.which) != nullptr && PadButtonOf(ev.cbutton.button, button)) {
        post(ShellMessage{MSG_PAD_BUTTON, uint64_t(button), 1});
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONUP:
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = Find(ev.caxis.which);
      if (pad == nullptr) return true;
      const int32_t value = ev.caxis.value;
      switch (ev.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        // An event carries one axis, so the other keeps its last value: x 20000, then y -5000,
        // gives Move(20000, -5000).
        case SDL_CONTROLLER_AXIS_LEFTY: {
          (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? pad->x : pad->y) = value;
          const CStickButtons::Change change = pad->stick.Move(pad->x, pad->y);
          if (change.pressed) post(ShellMessage{MSG_PAD_BUTTON, uint64_t(change.button), 1});
          break;
        }
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          if (pad->left.Move(value)) post(ShellMessage{MSG_PAD_BUTTON, uint64_t(PadButton::LeftTrigger), 1});
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          if (pad->right.Move(value)) post(ShellMessage{MSG_PAD_BUTTON, uint64_t(PadButton::RightTrigger), 1});
          break;
        default:
          break;
      }
      return true;
    }
    default:
      return false;
  }
}
