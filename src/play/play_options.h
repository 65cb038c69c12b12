#pragma once
// The modern-play settings (settings.ini), fixed for a run. All false is the
// game as written; each one only changes how the game waits for the player.
// The settings file reads them, the flow and play act on them.

struct PlayOptions {
  bool patient = false;       // no idle stay and no idle answer after 5 s
  bool typeAhead = false;     // keys of a hold are kept in order, not dropped
  bool skipPauses = false;    // a key ends a hold, and the teleport sparkle
  bool holdStatRoll = false;  // the stat roll waits for a key
};
