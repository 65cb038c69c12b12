/*
 * Changes the adventurer's record by saturating arithmetic, so extreme values stop at the 32-bit
 * limits; the constructor and a new game share the same clearing helpers.
 */
#include "rules/character.h"

#include <cstring>

#include "rules/numbers.h"

CCharacter::CCharacter() {
  std::strcpy(name, "BRUM");
  // The arrays have no initialisers in the class, so they are set here; relaxed order suffices
  // while no other thread can see the object.
  for (auto& flag : commandFlags) flag.store(0, std::memory_order_relaxed);
  ClearItems();
  ClearEffects();
}

void CCharacter::ResetCharacter() {
  GoToStartCell();
  level = 1;
  experience = 0;
  gold = 0;
  dangerLevel = 1;
  goldInSafe = 0;
  ClearItems();
  ClearEffects();
  ClearCommandFlags();
  idleSeconds = 0;
}

void CCharacter::ClearItems() {
  for (auto& item : items) item = 0;
}

void CCharacter::ClearEffects() {
  for (auto& effect : effects) effect = 0;
}

void CCharacter::CountDownEffects() {
  // Saturating, so that an effect left to fall for a very long game stays
  // inactive instead of wrapping round to active.
  for (int k = 1; k <= EFFECT_LAST; ++k) {
    if (effects[k] != INT32_MIN) --effects[k];
  }
}

void CCharacter::ExtendEffect(int effect, int32_t turns) {
  int32_t& left = effects[effect];
  // Drops the turns counted below zero: -7 extended by 10 gives 10, not 3.
  if (left < 0) left = 0;
  left = SatAdd(left, turns);
}

void CCharacter::Heal(int32_t points) {
  hitPoints = SatAdd(hitPoints, points);
  if (hitPoints > hitPointsMax) hitPoints = hitPointsMax;
}

void CCharacter::ClearCommandFlags() {
  // Cleared one by one: a key pressed meanwhile can survive in a flag already passed.
  for (auto& flag : commandFlags) flag.store(0);
}
