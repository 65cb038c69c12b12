/*
 * Plays a growing script file on a virtual SDL game controller. TakePadScriptOption pulls the
 * file's path from the command line, StartPadScript runs Play on its own thread, and StopPadScript
 * ends it through the shared stop flag and joins it. Play attaches the pad once SDL's controllers
 * are up, then rereads the file from where it left off.
 */
#include "pad_script.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Set by StopPadScript and read by the player thread, hence atomic. Nothing sets it back to false,
// so a script started after a stop ends at once.
std::atomic<bool> stop{false};
std::thread player;

void Hold(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Returns -1 for an unknown name. Callers must test for >= 0, because button A has the value 0 in
// SDL.
int ButtonNamed(const std::string& name) {
  static const struct {
    const char* name;
    SDL_GameControllerButton button;
  } kButtons[] = {{"A", SDL_CONTROLLER_BUTTON_A},
                  {"B", SDL_CONTROLLER_BUTTON_B},
                  {"X", SDL_CONTROLLER_BUTTON_X},
                  {"Y", SDL_CONTROLLER_BUTTON_Y},
                  {"START", SDL_CONTROLLER_BUTTON_START},
                  {"BACK", SDL_CONTROLLER_BUTTON_BACK},
                  {"LB", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
                  {"RB", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
                  {"UP", SDL_CONTROLLER_BUTTON_DPAD_UP},
                  {"DOWN", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                  {"LEFT", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                  {"RIGHT", SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
  for (const auto& b : kButtons) {
    if (name == b.name) return b.button;
  }
  return -1;
}

void Play(const std::string& path) {
  // The window host starts SDL's game controllers with the window.
  while (!stop.load() && SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) Hold(20);
  if (stop.load()) return;
  SDL_VirtualJoystickDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // One bit for each button; (1 << n) - 1 sets the lowest n bits, so 6 axes would give 0x3F in the
  // mask below.
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "Mirkholme test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (pad == nullptr) {
    std::fprintf(stderr, "mirkholme-padtest: no virtual pad: %s\n", SDL_GetError());
    return;
  }
  std::fprintf(stderr, "mirkholme-padtest: virtual pad attached\n");
  // Offset just past the last complete line played. The file is opened anew on each pass and read
  // from here, so added lines are picked up and old ones aren't repeated.
  std::streamoff done = 0;
  while (!stop.load()) {
    std::ifstream file(path);
    file.seekg(done);
    std::string line;
    bool any = false;
    while (std::getline(file, line) && !stop.load()) {
      // Reaching the end means the line has no newline yet. `done` stays put, so "pre" is dropped
      // now and read again whole as "press A" on a later pass.
      if (file.eof()) break;  // a line still being written
      done = file.tellg();
      any = true;
      std::istringstream words(line);
      std::string verb, what;
      words >> verb >> what;
      if (verb == "press" && ButtonNamed(what) >= 0) {
        SDL_JoystickSetVirtualButton(pad, ButtonNamed(what), 1);
        Hold(80);
        SDL_JoystickSetVirtualButton(pad, ButtonNamed(what), 0);
        Hold(80);
      } else if (verb == "trigger") {
        // Any word other than LT works the right trigger.
        const int axis = what == "LT" ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        SDL_JoystickSetVirtualAxis(pad, axis, 32767);
        Hold(80);
        SDL_JoystickSetVirtualAxis(pad, axis, 0);
        Hold(80);
      } else if (verb == "stick") {
        int y = 0;
        words >> y;
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, Sint16(std::stoi(what)));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, Sint16(y));
        Hold(80);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
        Hold(80);
      } else if (verb == "unplug") {
        // Returning here ends the thread, so later lines aren't played and the close at the end of
        // Play isn't reached a second time.
        SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(index);
        std::fprintf(stderr, "mirkholme-padtest: virtual pad detached\n");
        return;
      }
      // Printed after the step has been played and let go; a line with an unknown verb or button
      // is echoed too.
      std::fprintf(stderr, "mirkholme-padtest: %s\n", line.c_str());
    }
    if (!any) Hold(20);
  }
  SDL_JoystickClose(pad);
}

}  // namespace

// Closes up the remaining arguments in place: "p --pad-script f -x" becomes "p -x" with argc 2.
// Given twice, the last file wins; as the last word with no file after it, the option stays in
// argv.
std::string TakePadScriptOption(int& argc, char** argv) {
  std::string path;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pad-script") == 0 && i + 1 < argc) {
      path = argv[++i];
      continue;
    }
    argv[out++] = argv[i];
  }
  argc = out;
  argv[argc] = nullptr;
  return path;
}

void StartPadScript(const std::string& path) {
  if (path.empty()) return;
  player = std::thread(Play, path);
}

// Must run before the program exits if a script was started, since destroying a joinable
// std::thread ends the process. Without a script there is nothing to join.
void StopPadScript() {
  stop.store(true);
  if (player.joinable()) player.join();
}
