#pragma once
// The end-to-end test's virtual game controller, built into a test program
// only (mirkholme-padtest, tests/e2e/CMakeLists.txt); no program a player
// gets has any of it. `--pad-script FILE` attaches one SDL virtual
// controller once the game's window host has started SDL's game
// controllers, and presses its buttons as lines are added to FILE:
//   press A | B | X | Y | START | BACK | LB | RB | UP | DOWN | LEFT | RIGHT
//   trigger RT | LT          the trigger pulled and let go
//   stick X Y                the left stick pushed to (X, Y), -32768..32767, and let go
//   unplug                   the controller detached
// A press holds its button (or the stick, or the trigger) for 80 ms and
// lets go for 80 ms, as a finger does.

#include <string>

// Takes `--pad-script FILE` out of the command line (argc and argv change);
// "" when it is not there.
std::string TakePadScriptOption(int& argc, char** argv);

// Plays the script on a thread of its own until StopPadScript.
void StartPadScript(const std::string& path);
void StopPadScript();
