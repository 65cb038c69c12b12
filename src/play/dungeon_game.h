#pragma once
// The dungeon game: the play half on top of the view. One object for the
// whole run, created by the game application and reset for a new game.
//
// Files by concern:
//   exploration.cpp     commands of a turn, quit/help/save prompts
//   arrival.cpp         EnterCell, ResumeCell, FindObject, FindFeature, TeleportJump
//   prompt_machine.cpp  HandlePromptKey, OpenPrompt, pit, stairs, inn
//   features.cpp        altar, fountain, gray cube, throne
//   objects.cpp         box, treasure, chest, items
//   encounter.cpp       monsters, melee, evading
//   chase_queue.cpp     the monsters that follow an evading adventurer
//   spells.cpp          the casting dialogue and the 36 spells
//   spell_prompts.cpp   the prompts that follow hold, pass-wall and teleport spells
//
// All operations run on the frame thread inside the frame step.

#include <cstdint>
#include <string>

#include "play/prompt_state.h"
#include "view/game_view.h"

inline constexpr int32_t CHASE_SLOTS = 20;

class CDungeonGame : public CGameView {
 public:
  explicit CDungeonGame(CGameApp& app);

  void ResetView() override;

  // --- Exploration (one command per frame) ---
  void RunCommands(float frameTime);
  void HandleQuitConfirm(uint32_t key);
  void HandleHelp(uint32_t key);
  void HandleSaveConfirm(uint32_t key);

 private:
  // One command of the flags, in their order; true after the save command,
  // which ends the frame at once.
  bool TakeCommand();
  // The end of every frame's turn: the arrival roll, the idle timer.
  void EndTurn();
  void AskAfterCommand(const char* word, int32_t state);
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
  void EnterCell(int32_t x, int32_t y, int32_t z);
  void ResumeCell(int32_t x, int32_t y, int32_t z, bool afterVictory);
  void FindObject(int32_t x, int32_t y, int32_t z);
  void FindFeature(int32_t x, int32_t y, int32_t z);
  // The fixed jump of teleporters and the throne, from (x, y) before it.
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
  void HandlePromptKey(uint32_t key);
  void OpenPrompt(int32_t state);
  void HandlePit(uint32_t key);
  void HandleStairs(uint32_t key);
  void HandleInn(uint32_t key);
  void ArriveAtInn();
  // The figure sinks into the floor of the cell (pit descent and fall).
  void SinkAdventurer();

 private:
  void ShowInnChoices();

 public:

  // --- Altar, fountain, gray cube, throne ---
  void HandleAltar(uint32_t key);
  void HandleAltarDonate(uint32_t key);
  void HandleAltarGold(uint32_t key);
  void HandleFountain(uint32_t key);
  void HandleCube(uint32_t key);
  void HandleCubeNumber(uint32_t key);
  void HandleThrone(uint32_t key);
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
  void NewBoxCode();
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
  void MonsterCheck(int32_t x, int32_t y, int32_t z);
  bool StartEncounter(int32_t x, int32_t y, int32_t z, int32_t type, int32_t level,
                      int32_t hitPoints, bool noSpecialMoves);
  void MonsterHeals(int32_t x, int32_t y, int32_t z);
  void MonsterSteals(int32_t x, int32_t y, int32_t z);
  bool MonsterGives(int32_t x, int32_t y, int32_t z);
  void HandleFightMenu(uint32_t key);
  void HandleApproach(uint32_t key);
  void FinishTurn();
  void PlayerAttacks();
  void MonsterAttacks();
  bool MonsterDefeated();
  bool EvadeStep();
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
  void ClearChaseQueue();
  void ChaseFallBack();
  void ChaseAdd(int32_t type, int32_t level, int32_t hitPoints);
  void ChaseCloseIn();
  void DrawChaseColumn();

  // --- Spells ---
  void CastSpell();
  void HandleSpellLevel(uint32_t key);
  void HandleSpellNumber(uint32_t key);
  void HandleSpellList(uint32_t key);
  void HandleHold(uint32_t key);  // the four hold states
  void HandleSpellDirection(uint32_t key);
  void HandleTeleportOffset(uint32_t key);  // the three offset states

 private:
  // The dialogue given up, or the cost refused: back to the fight menu
  // after a beat when a monster is here, else the prompt closes.
  void AbandonCast();
  // The question again, the fight menu waiting for its keys.
  void ReturnToFightMenu();
  // The spell list is drawn straight into the message window.
  void DrawListText(int32_t x, int32_t y, const char* text);
  // The spell `number` (1..6) of spellLevel: name, cost, then its rule.
  void CastChosenSpell(int32_t number);
  // The spell rules by kind; each ends in one of the closing sequences.
  void CastEffectSpell(int32_t effect, int32_t spread, bool light);
  void CastHealingSpell(int32_t spell);
  void CastDamageSpell(int32_t spell);
  void CastHoldSpell(int32_t spell);
  void CastKillSpell(int32_t spell);
  void CastTurnUndead();
  void CastPlague();
  void CastWallOfFire();
  void CastPrismaticWall();
  void CastMovingSpell(int32_t spell);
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

 public:

  // --- Arrival fields ---
  uint8_t trapFlag = 0;
  int32_t treasureKind = 0;
  int32_t itemKind = 0;
  int32_t itemBonus = 0;
  int32_t featureCode = 0;
  int32_t featureAbove = 0;
  uint8_t stairsUpOffered = 0;
  uint8_t stairsDownOffered = 0;
  int32_t fountainColor = 0;

  // --- Number entries (altar gold, cube level) ---
  std::string goldEntry;
  std::string cubeEntry;

  // --- Box ---
  int32_t boxCode[4]{};
  int32_t boxStep = 0;

  // --- Monster of the moment (monsterType and monsterLevel are in the view) ---
  int32_t monsterHitPoints = 0;
  int32_t monsterAttackBonus = 0;
  int32_t monsterDamageFactor = 0;
  int32_t pendingMonsterType = -1;
  int32_t pendingMonsterLevel = 0;

  // --- Chase queue: slot 0 is the nearest ---
  int32_t chaseTypes[CHASE_SLOTS]{};
  int32_t chaseLevels[CHASE_SLOTS]{};
  int32_t chaseHitPoints[CHASE_SLOTS]{};

  // --- Spells ---
  int32_t spellLevel = 1;
  int32_t teleportNorth = 0;
  int32_t teleportEast = 0;
  int32_t teleportUp = 0;
};
