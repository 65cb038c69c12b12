#pragma once
// The modern-play settings (settings.ini), fixed for a run. All false is the
// game as written; the first four only change how the game waits for the
// player, the last two add to it. The settings file reads them, the flow and
// play act on them.

struct PlayOptions {
  bool patient = false;       // no idle stay and no idle answer after 5 s
  bool typeAhead = false;     // keys of a hold are kept in order, not dropped
  bool skipPauses = false;    // a key ends a hold, and the teleport sparkle
  bool holdStatRoll = false;  // the stat roll waits for a key
  // Neither changes a rule: one keeps a map of the cells seen (M shows it),
  // the other saves the hero before a close of the window in play ends it.
  bool automap = false;
  bool saveOnClose = false;
};
