#pragma once
// The dungeon game: play. One object for the whole run, created by the game
// application and reset for a new game. It owns the play state and the view
// that draws it; it shows what happens through the view's beats
// (view/play_view.h) and tells the flow above it what it must know
// (play_flow.h).
//
// Files by concern:
//   exploration.cpp     commands of a turn, quit/help/save prompts
//   arrival.cpp         EnterCell, ResumeCell, FindObject, FindFeature, TeleportJump
//   prompt_machine.cpp  HandlePromptKey, OpenPrompt, ClosePrompt, pit, stairs, inn
//   features.cpp        altar, fountain, gray cube, throne
//   objects.cpp         box, treasure, chest, items
//   encounter.cpp       monsters, melee, evading
//   chase_queue.cpp     the monsters that follow an evading adventurer
//   spells.cpp          the casting dialogue and the rules of the spell kinds
//                       (the rows are rules/spell_book.h)
//   spell_prompts.cpp   the prompts that follow hold, pass-wall and teleport spells
//   checks.cpp          the death and level checks, shown through the view
//   dungeon_game.cpp    the object itself, the reset, the panel and the closing beat
//
// All operations run on the frame thread inside the frame step; none is
// safe from another thread. Unless said otherwise, any of them may draw into
// the back buffer, flip, pause, play sounds, draw from the application's
// generator (the order of those draws belongs to the game) and change the
// character; each says what else it may change. A handler named Handle...
// takes the key of its own prompt and leaves a new prompt state behind (or
// PS_NONE), and may end play (the flow is told).

#include <cstdint>
#include <string>

#include "play/play_flow.h"
#include "play/play_options.h"
#include "rules/hero_end.h"
#include "rules/play_state.h"
#include "shell/keys.h"
#include "view/game_view.h"

class CCharacter;
class CRandom;
class CSoundKit;
class CSurface;
struct Spell;
struct SpellWords;

// A letter answers a prompt by its code or the code 32 above it.
inline bool IsLetter(uint32_t key, char upper) {
  return key == static_cast<uint32_t>(upper) || key == static_cast<uint32_t>(upper) + 32;
}

class CDungeonGame {
 public:
  // An empty chase queue and a fresh box code (drawn from `random`). Draws
  // into `screen`, plays on `sound`, reads `options` as play goes; all of
  // them, `flow` and `character` outlive it.
  CDungeonGame(IPlayFlow& flow, CCharacter& character, CRandom& random, CSoundKit& sound, CSurface& screen,
               const PlayOptions& options);
  CDungeonGame(const CDungeonGame&) = delete;
  CDungeonGame& operator=(const CDungeonGame&) = delete;

  // The view, for the flow: the media, the frame's view, the sparkle, the
  // message window's text.
  CGameView& View() { return picture; }
  const CGameView& View() const { return picture; }
  const PlayState& State() const { return state; }

  // For a new game (after the character's reset), the start of play and a
  // death: a fresh box code, an empty chase queue, no monster, no prompt,
  // the message window at its start.
  void ResetView();
  // The view, a cleared message window with "->", and the status panel.
  void RedrawAll(float frameTime, int32_t x, int32_t y, int32_t z);
  // The panel (view/play_view.h); hit points below 0 are kept at 0.
  void DrawStatusPanel();
  // The answer's closing beat: flip, 1.5 s, a cleared window with "->",
  // the command flags dropped. The prompt state is the caller's to close.
  void EndPrompt();
  bool NoPromptPending() const { return state.prompt.state == PS_NONE; }
  // The pending prompt's state (PS_NONE: none), for tools and tests.
  int32_t PromptState() const { return state.prompt.state; }

  // The death and level checks on the character (rules/death_checks.h),
  // shown through the view. A death resets the view and tells the flow,
  // with its cause (and the monster of the moment), before the death screen.
  bool CheckDeath(const char* message = "YOU DIED...", bool allowRaise = true,
                  DeathCause cause = DeathCause::Monster);
  // True when the level changed (the panel and messages say so).
  bool CheckLevelUp();
  bool CheckLevelDown();

  // The sparkle over (x, y, z), the position before the jump: the view's
  // animation, and the flow's teleport phase.
  void StartTeleportEffect(int32_t x, int32_t y, int32_t z);

  // Reaches the state below for tests; defined with them.
  class TestView;

  // --- Exploration (one command per frame) ---
  // The turn of one frame: the first command flag set (when no prompt is
  // pending), then the arrival roll and the idle timer, which may set the
  // stay flag or answer the open question. Clears the command flags (the
  // save command leaves them for its question). Returns the key the idle
  // timer answers with ('S'), for the flow's key mapping, or 0.
  uint32_t RunCommands(float frameTime);
  // 'Y' ends the hero (a quit, no raising); anything else closes the prompt.
  void HandleQuitConfirm(uint32_t key);
  // Any key takes the help picture down and redraws everything.
  void HandleHelp(uint32_t key);
  // 'Y' writes the character (effects off while it is written) and goes back
  // to the title menu; a failed write says so and play goes on.
  void HandleSaveConfirm(uint32_t key);
  // The window is closing (save_on_close) where F1 would be taken: the
  // character written as F1 and YES write it (at the inn as the inn's F1),
  // "%s SAVED" held a moment; true then, and the flow ends the game. A
  // failed write says so, as F1's, and play goes on (false).
  bool SaveBeforeClose();

 private:
  // One command of the flags, in their order; true after the save command,
  // which ends the frame at once.
  bool TakeCommand();
  // The end of every frame's turn: the arrival roll, the idle timer; the
  // idle answer or 0.
  uint32_t EndTurn();
  void AskAfterCommand(const char* word, int32_t question);
  void Step(int32_t direction);
  void Stay();
  // The command's words after the arrow, and a moment; true when the pack
  // holds an `item`, else "YOU DON'T HAVE ONE!!" and a moment.
  bool ReachForItem(const char* words, int32_t item);
  void DrinkStrengthPotion();
  void DrinkHealingPotion();
  void ReadRescueScroll();

 public:

  // --- Arrival ---
  // The arrival on the adventurer's cell (x, y, z): no monster, no prompt,
  // effects counted down, then a wandering monster, a random object or the
  // cell's feature. Nothing happens outside play (the death screen is up).
  void EnterCell(int32_t x, int32_t y, int32_t z);
  // The cell again after a fight or an object (only with no prompt pending):
  // the ring's regeneration, then an object (likelier after a victory) or
  // the cell's feature.
  void ResumeCell(int32_t x, int32_t y, int32_t z, bool afterVictory);
  // A random object on the cell: sets what was found and opens its prompt.
  void FindObject(int32_t x, int32_t y, int32_t z);
  // The ring's regeneration, then the cell's own feature: stairs, pits,
  // teleporters, elevators and the fixtures with their prompts; records
  // what the arrival found.
  void FindFeature(int32_t x, int32_t y, int32_t z);
  // The fixed jump of teleporters and the throne, from (x, y) before it.
  // Changes only the character's position; draws nothing.
  void TeleportJump(int32_t x, int32_t y);

 private:
  void FindObjectAndSettle(int32_t x, int32_t y, int32_t z);
  // The ring of regeneration's gift, capped at the maximum.
  void Regenerate();
  void DetectTraps();
  // A feature comes into view: the window cleared, its picture shown at the
  // offsets, its first line.
  void MeetFeature(int32_t sprite, int32_t offsetX, int32_t offsetY, const char* firstLine);
  void RideElevator(int32_t z);
  void MeetPit();
  void UseTeleporter(int32_t x, int32_t y);

 public:

  // --- Prompt machine ---
  // The key for the pending prompt, handed to its handler; dropped when no
  // prompt is pending or the state is never opened. Resets the idle timer.
  void HandlePromptKey(uint32_t key);
  // Opens `state` only when no prompt is pending.
  void OpenPrompt(int32_t prompt);
  // The question is answered: its closing beat (EndPrompt), and no prompt
  // pending. The beat reads no prompt state, nor does anything a key in its
  // pause reaches, so a handler closes the state before or after it alike.
  void ClosePrompt();
  // 'Y' goes down the pit a level (the chase queue is left behind).
  void HandlePit(uint32_t key);
  // 'D' or 'U' where the stairway goes that way (up from level 1 is the
  // inn); another letter stays.
  void HandleStairs(uint32_t key);
  // Return goes back down to level 1; F1 saves the character and stays.
  void HandleInn(uint32_t key);
  // The inn: gold to the safe (with its experience), a night's rest that
  // ends every effect, and the inn's prompt.
  void ArriveAtInn();

 private:
  void ShowInnChoices();

 public:

  // --- Altar, fountain, gray cube, throne ---
  // The answers to the fixtures' prompts. The altar and cube handlers keep
  // their number entries; the throne's stop its sound. An answer may start
  // an encounter, move the adventurer, or bring the chase queue closer.
  void HandleAltar(uint32_t key);
  void HandleAltarDonate(uint32_t key);
  void HandleAltarGold(uint32_t key);
  void HandleFountain(uint32_t key);
  void HandleCube(uint32_t key);
  void HandleCubeNumber(uint32_t key);
  void HandleThrone(uint32_t key);
  // A monster of any living type, its level drawn from the adventurer's
  // depth, met at once with no special moves.
  void SummonLivingMonster();

 private:
  // A digit or backspace for an entry of at most `limit` digits drawn from
  // `column` of the current line; false when the key changed nothing.
  bool NumberEntryKey(std::string& entry, uint32_t key, int32_t column, size_t limit);
  // The altar's punishment: any type but the undead, both numbers drawn anew.
  void DrawLivingMonster(int32_t& type, int32_t& level);
  // Seven times in ten the altar scorns the refusal: its words, and the
  // altar gone from the view. True when it did; a monster comes next.
  bool AltarScorns();
  // Through the cube to `level` at the same x and y, no arrival there.
  void CubeTrip(int32_t level);
  void StopThroneSound();
  void ThroneTail(bool clearFlags);
  void ThroneKingReturns();

 public:

  // --- Box, treasure, chest, items ---
  // Four colours drawn anew for the box; changes only the box code.
  void NewBoxCode();
  // The answers to the objects' prompts: the box walks its code step by
  // step; treasure, chest and item may be taken or left, and end by bringing
  // the chase queue closer.
  void HandleBox(uint32_t key);
  void HandleBoxButton(uint32_t key);
  void HandleTreasure(uint32_t key);
  void HandleChest(uint32_t key);
  void HandleItem(uint32_t key);

 private:
  void AskForButton();
  // The object left where it lies (`answer` follows the prompt); the arrival goes on.
  void LeaveObject(const char* answer);
  // The answer to an object's prompt: anything but <RET> leaves it (`leave`);
  // <RET> is answered with `take` and a moment, and true.
  bool ReachForObject(uint32_t key, const char* leave, const char* take);
  // Done with the object: the prompt closed, the chasers' step, the arrival goes on.
  void DoneWithObject();
  // An item lies there: its kind, then its bonus rolled, shown on a cleared
  // window for a moment. The caller offers it.
  void SeeItem();
  // A trap's damage by the danger level: 1 more than a roll below it, times `scale`.
  int32_t TrapDamage(int32_t scale);
  // A trap goes off: what it is, then the damage it does.
  void SpringTrap(const char* what, int32_t damage);
  // The adventurer loses `damage` hit points, told by `format` (its one %d the damage).
  void LoseHitPoints(const char* format, int32_t damage) __attribute__((format(printf, 2, 0)));

 public:

  // --- Encounters ---
  // The wandering monster of an arrival: drawn, then met at once or left to
  // the approach prompt.
  void MonsterCheck(int32_t x, int32_t y, int32_t z);
  // Makes (type, level) the monster of the moment and opens the fight;
  // hitPoints 0 draws them, else they are kept (a returning chaser).
  // Without noSpecialMoves the monster may heal, steal or give instead.
  // False, and nothing changed, for a type that is no monster.
  bool StartEncounter(int32_t x, int32_t y, int32_t z, int32_t type, int32_t level,
                      int32_t hitPoints, bool noSpecialMoves);
  // The monsters' special moves: each ends the encounter (no monster, no
  // prompt). MonsterGives is false, with only its draw made, when the gift
  // would be no better than what the adventurer has.
  void MonsterHeals(int32_t x, int32_t y, int32_t z);
  void MonsterSteals(int32_t x, int32_t y, int32_t z);
  bool MonsterGives(int32_t x, int32_t y, int32_t z);
  // Fight, cast, evade or wait, each a turn of the fight.
  void HandleFightMenu(uint32_t key);
  // Return meets the pending monster; anything else leaves it.
  void HandleApproach(uint32_t key);
  // The monster's answer to a turn, then its defeat or the fight menu again.
  void FinishTurn();
  // One blow each way: they change the monster's or the character's hit
  // points (and the monster's attack numbers).
  void PlayerAttacks();
  void MonsterAttacks();
  // With the monster's hit points gone: the experience, no monster, no
  // prompt, the cell again; false, with nothing changed, while it lives.
  bool MonsterDefeated();
  // The adventurer slips a cell away in a drawn direction, leaving no
  // monster of the moment (the fight menu queues it as a follower); false,
  // with no step, when that way is a wall.
  bool EvadeStep();
  // One of the six statistics up or down by one.
  void AdjustStat();

 private:
  // The name of the monster of the moment; "" when there is none.
  const char* MonsterName() const;
  // The fight menu's question on a cleared window.
  void AskFightMenu();
  // The dragon's fire breath: the whole of that attack.
  void BreatheFire();

 public:

  // --- Chase queue ---
  // They change only the queue and draw its column (ClearChaseQueue draws
  // only in play); ChaseCloseIn may start an encounter. The view draws the
  // column from the queue (DrawChaseColumn).
  // Every slot empty.
  void ClearChaseQueue();
  // Every follower a slot farther; the farthest is lost.
  void ChaseFallBack();
  // The others fall back and a real monster type takes slot 0.
  void ChaseAdd(int32_t type, int32_t level, int32_t hitPoints);
  // The nearest follower catches up (met with its wounds, no special moves)
  // and leaves the queue; the others move a slot closer.
  void ChaseCloseIn();

  // --- Spells ---
  // Opens the casting dialogue: asks for the spell level.
  void CastSpell();
  // The dialogue: a level digit, then a spell number (or the list), then
  // the spell's rule, which may spend spell units, end effects, hurt or end
  // the monster, move the adventurer or open a prompt of its own. Return
  // gives the dialogue up.
  void HandleSpellLevel(uint32_t key);
  void HandleSpellNumber(uint32_t key);
  void HandleSpellList(uint32_t key);
  // The prompts after a spell: a held monster (the hold states of the
  // book's hold spells, the blow of `spell`), the pass-wall direction and
  // the three teleport offsets, which end in a jump.
  void HandleHold(uint32_t key, const Spell& spell);
  void HandleSpellDirection(uint32_t key);
  void HandleTeleportOffset(uint32_t key);

 private:
  // The dialogue given up, or the cost refused: back to the fight menu
  // after a beat when a monster is here, else the prompt closes.
  void AbandonCast();
  // The question again, the fight menu waiting for its keys.
  void ReturnToFightMenu();
  // The spell `number` of prompt.spellLevel, one the book has: name, cost,
  // then the rule of its kind.
  void CastChosenSpell(int32_t number);
  // The rules of the spell kinds (rules/spell_book.h), each reading the row
  // it is given; each ends in one of the closing sequences.
  void CastEffectSpell(const Spell& spell);
  void CastHealingSpell(const Spell& spell);
  void CastDamageSpell(const Spell& spell);
  void CastHoldSpell(const Spell& spell);
  void CastKillSpell(const Spell& spell);
  void CastTurnUndead();
  void CastPlague();
  void CastWallOfFire(const Spell& spell);
  void CastPrismaticWall();
  void CastPassWall();
  void CastTeleport();
  void CastWordOfRecall();
  // Shows a row's words.
  void ShowSpellWords(const SpellWords& words);
  // The closing sequences.
  void SpellWasted();
  void SpellNotInMelee();
  void SpellKill();
  void SpellDamage(int32_t damage);
  // The failure line (it may name the monster with "%s"), then the answer.
  void SpellFailed(const char* line);
  void FinishSpellTurn(bool clearing);
  void SpellEnd(bool clearing);
  // The jump at the end of the teleport offsets.
  void TeleportByOffsets();

 private:
  class CheckAdapter;
  CCharacter& Character() { return character; }

  IPlayFlow& flow;
  CCharacter& character;
  CRandom& random;
  CSoundKit& sound;
  const PlayOptions& options;
  PlayState state;
  CGameView picture;
  // What play may ask of the picture.
  IPlayView& view = picture;
};
