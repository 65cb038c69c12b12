#pragma once
// What the character record asks of the game that owns it. The game
// application implements it; the record's owner may be null (tests, tools).

class CGameHost {
 public:
  virtual ~CGameHost() = default;
  // Back to the plain view: no monster, no prompt, message window at its start.
  virtual void ResetView() = 0;
};
