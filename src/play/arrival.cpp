// What the adventurer meets on arriving at a cell: a wandering monster, a
// random object, or the cell's own feature.
#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/dungeon.h"
#include "rules/numbers.h"
#include "rules/random.h"
#include "rules/tables.h"

namespace {

// Walking back over the edge of a 200-cell span, as often as it takes.
int32_t WrapInto200(int32_t v) { return v > 200 ? (v - 201) % 200 + 1 : v; }

}  // namespace

void CDungeonGame::EnterCell(int32_t x, int32_t y, int32_t z) {
  // A turn that ended in death (a follower's first strike) meets nothing
  // more: the death screen is up.
  if (App().GetFlowPhase() != PHASE_PLAY) return;
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  prompt.state = PS_NONE;
  monster.type = -1;
  ch.CountDownEffects();
  DrawStatusPanel();
  HideSprite();

  bool quiet = false;
  // Mod(10) above 5 means 6 to 9, so four arrivals in ten are quiet from the start; three in ten
  // of those turn up an object.
  if (rnd.Mod(10) > 5) {
    quiet = true;
    if (rnd.Mod(10) < 3) FindObjectAndSettle(x, y, z);
  }
  // Invisibility turns seven in ten of the remaining arrivals quiet, so monster checks fall from
  // 60 in 100 to 18. The draw is made only for an invisible adventurer; reordering these
  // conditions would shift the generator's later results.
  if (!quiet && ch.effects[EFFECT_INVISIBILITY] > 0 && rnd.Mod(10) > 2) {
    quiet = true;
    if (rnd.Mod(10) < 3) FindObjectAndSettle(x, y, z);
  }
  if (quiet) {
    // An object found above has already opened its prompt, so the cell's feature must wait for
    // ResumeCell.
    if (NoPromptPending()) FindFeature(x, y, z);
    ch.idleSeconds = 0;
    // Read from posZ, not z, because an elevator, pit or teleporter in FindFeature may just have
    // changed the depth. A pit fall therefore rolls its damage with the danger level from before
    // this update.
    ch.dangerLevel = ch.posZ;
  } else {
    MonsterCheck(x, y, z);
    ch.idleSeconds = 0;
    ch.ClearCommandFlags();
  }
}

void CDungeonGame::FindObjectAndSettle(int32_t x, int32_t y, int32_t z) {
  FindObject(x, y, z);
  Character().idleSeconds = 0;
  Character().ClearCommandFlags();
}

void CDungeonGame::ResumeCell(int32_t x, int32_t y, int32_t z, bool afterVictory) {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  // After a death the ring must not heal the dead, nor the cell go on.
  if (App().GetFlowPhase() != PHASE_PLAY) return;
  // An open prompt still needs its answer, so leave before the monster is cleared and the effects
  // lose a turn.
  if (!NoPromptPending()) {
    ch.idleSeconds = 0;
    return;
  }
  monster.type = -1;
  ch.CountDownEffects();
  Regenerate();
  DrawStatusPanel();
  HideSprite();
  // After a victory the monster's hoard may lie there as well.
  if ((afterVictory && rnd.Mod(10) > 5) || rnd.Mod(10) < 3) {
    FindObjectAndSettle(x, y, z);
    return;
  }
  FindFeature(x, y, z);
  ch.idleSeconds = 0;
}

void CDungeonGame::Regenerate() {
  CCharacter& ch = Character();
  // The ring's entry in the pack is itself the number of points healed, so an entry of 2 gives 2
  // points a call.
  ch.Heal(ch.items[ITEM_RING_REGENERATION]);
}

// The coordinates go unused: what lies here comes from the generator alone. Eight finds in ten are
// treasure; the rest split six to four, making 12 in 100 chests and 8 in 100 single items.
void CDungeonGame::FindObject(int32_t, int32_t, int32_t) {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  // Set for 86 to 99, 14 in 100, and rolled before the kind of object is known, so every find
  // overwrites the flag of the last one.
  found.trapFlag = rnd.Mod(100) > 85 ? 1 : 0;
  const int32_t r = rnd.Mod(10);
  if (r < 8) {
    found.treasureKind = rnd.Mod(5);
    ClearMessages();
    PrintLineF("YOU SEE SOME %s", TreasureNames[found.treasureKind]);
    // The kind is an offset from the first treasure picture, so the pictures must stay consecutive
    // and in the order of TreasureNames.
    ShowSprite(sprites[SPRITE_TREASURE + found.treasureKind].get(), 0, 5);
    FlipPause(700);
    DetectTraps();
    PrintLine("<RET> TO PICK IT UP:");
    OpenPrompt(PS_TREASURE);
  } else if (rnd.Mod(10) < 6) {
    ClearMessages();
    PrintLine("YOU HAVE FOUND A TREASURE CHEST");
    ShowSprite(sprites[SPRITE_CHEST].get(), 0, 5);
    FlipPause(700);
    DetectTraps();
    PrintLine("<RET> TO OPEN IT:");
    OpenPrompt(PS_CHEST);
  } else {
    SeeItem();
    PrintLine("<RET> TO PICK IT UP:");
    OpenPrompt(PS_ITEM);
  }
  ch.idleSeconds = 0;
  ch.ClearCommandFlags();
}

void CDungeonGame::DetectTraps() {
  // With the effect active a trap is noticed eight times in ten. A missed roll prints nothing, so
  // the player cannot tell it from an untrapped object.
  if (found.trapFlag != 0 && Character().effects[EFFECT_DETECT_TRAPS] > 0 && App().Random().Mod(10) > 1) {
    FlipPause(700);
    PrintLine("YOU DETECT TRAPS!");
  }
}

void CDungeonGame::FindFeature(int32_t x, int32_t y, int32_t z) {
  CCharacter& ch = Character();
  Regenerate();
  const CellArrival arrival =
      FeatureOnArrival(neighbourhood[kNeighbourCentre], CellAt(coeffs, x, y, WrapAdd(z, -1)), z);
  found.featureCode = arrival.feature;

  // A stairway takes the place of whatever else stands in the cell.
  if (arrival.stairsUp || arrival.stairsDown) {
    MeetFeature(SPRITE_STAIRS, 16, 24, "YOU HAVE FOUND A STAIRWAY");
    if (arrival.stairsUp && z == 1) PrintLine("YOU SEE light ABOVE");
    PrintLine("DO YOU WANT TO ");
    // HandleStairs accepts only a direction offered here, so both flags are rewritten at each
    // stairway.
    found.stairsUpOffered = arrival.stairsUp;
    found.stairsDownOffered = arrival.stairsDown;
    if (arrival.stairsUp) PrintMore("GO uP, ");
    if (arrival.stairsDown) PrintMore("GO dOWN");
    PrintLine("OR sTAY ON THE SAME LEVEL?");
    OpenPrompt(PS_STAIRS);
    ch.idleSeconds = 0;
    ch.ClearCommandFlags();
    return;
  }

  switch (found.featureCode) {
    case FEATURE_ELEVATOR_UP: RideElevator(z); break;
    case FEATURE_PIT: MeetPit(); break;
    case FEATURE_TELEPORTER: UseTeleporter(x, y); break;
    case FEATURE_ALTAR:
      MeetFeature(SPRITE_ALTAR, 0, 0, "YOU HAVE FOUND A HOLY ALTAR");
      PrintLine("PRESS <RET> TO WORSHIP");
      OpenPrompt(PS_ALTAR);
      break;
    case FEATURE_FOUNTAIN:
      ClearMessages();
      PrintLine("YOU HAVE FOUND A FOUNTAIN");
      found.fountainColor = App().Random().Mod(5);
      ShowSprite(sprites[SPRITE_FOUNTAIN + found.fountainColor].get(), -10, 4);
      PrintLineF("WITH RUNNING %s WATER", FountainColors[found.fountainColor]);
      PrintLine("<RET> TO DRINK SOME:");
      OpenPrompt(PS_FOUNTAIN);
      break;
    case FEATURE_CUBE:
      MeetFeature(SPRITE_CUBE, 0, 0, "YOU SEE A LARGE GRAY MISTY CUBE");
      PrintLine("<RET> TO WALK IN:");
      OpenPrompt(PS_CUBE);
      break;
    case FEATURE_THRONE:
      MeetFeature(SPRITE_THRONE, -4, 4, "YOU SEE A JEWEL ENCRUSTED THRONE");
      PrintLine("DO YOU WANT TO pRY SOME JEWELS,");
      PrintLine("sIT DOWN, rEAD THE RUNES, OR");
      PrintLine("iGNORE IT:");
      // The channel is kept so that the answer to the prompt can stop this sound.
      sounds.throneChannel = App().Sound().PlaySound(-1, sounds.throne);
      OpenPrompt(PS_THRONE);
      break;
    case FEATURE_BOX:
      App().Sound().PlaySound(-1, sounds.box);
      MeetFeature(SPRITE_BOX, -4, 4, "YOU SEE A SMALL BOX WITH FOUR COLORED");
      PrintLine("LIGHTS. pUSH BUTTONS OR iGNORE:");
      OpenPrompt(PS_BOX);
      break;
    default: break;  // nothing, or a negative code outside the playable area
  }
}

void CDungeonGame::MeetFeature(int32_t sprite, int32_t offsetX, int32_t offsetY, const char* firstLine) {
  ClearMessages();
  ShowSprite(sprites[sprite].get(), offsetX, offsetY);
  PrintLine(firstLine);
}

void CDungeonGame::RideElevator(int32_t z) {
  // Level 1 has no dungeon level above it, so the ride is skipped and posZ cannot fall to 0.
  if (z < 2) return;
  CCharacter& ch = Character();
  ClearMessages();
  PrintLine("YOU FEEL HEAVY FOR A MOMENT");
  FlipPause(1000);
  HideAdventurer();
  DrawView(0, ch.posX, ch.posY, ch.posZ);
  App().Sound().PlaySound(-1, sounds.elevator);
  // The view is redrawn each frame to wipe the last picture, which climbs one pixel at a time from
  // row 134 to row -65.
  for (int32_t i = 0; i < 200; ++i) {
    PauseMs(10);
    DrawView(0, ch.posX, ch.posY, ch.posZ);
    screen.BltFast(183, 134 - i, pictures.elevator, nullptr, BLT_KEYED);
    Flip();
  }
  ch.posZ = WrapAdd(ch.posZ, -1);
  ShowAdventurer();
  DrawView(0, ch.posX, ch.posY, ch.posZ);
  DrawStatusPanel();
}

void CDungeonGame::MeetPit() {
  CCharacter& ch = Character();
  ClearMessages();
  if (ch.effects[EFFECT_LEVITATE] > 0) {
    PrintLine("YOU ARE HOVERING ABOVE A PIT");
    PrintLine("DO YOU WANT TO DESCEND?");
    OpenPrompt(PS_PIT);
    return;
  }
  PrintLine("YOU SEE A PIT");
  const int64_t footing = int64_t{ch.dexterity} + ch.items[ITEM_ELVEN_BOOTS];
  // The roll is 0 or 1, so a footing of 1 or more never slips, 0 slips half the time and a
  // negative one always falls. Dexterity -1 with boots of 1 gives 0.
  if (App().Random().Mod(2) <= footing) {
    PrintLine("DO YOU WANT TO DESCEND?");
    OpenPrompt(PS_PIT);
    return;
  }
  FlipPause(800);
  App().Sound().PlaySound(-1, sounds.pit);
  PrintLine("YOU FALL IN!!");
  HideAdventurer();
  SinkAdventurer();
  ShowAdventurer();
  PauseMs(800);
  ch.posZ = WrapAdd(ch.posZ, 1);
  ClearChaseQueue();
  DrawView(0, ch.posX, ch.posY, ch.posZ);
  Flip();
  const double u = App().Random().Fraction();
  // Truncation yields 1 up to six times the danger level plus 1. At danger level 3, a fraction of
  // 0.5 gives 9 + 1.5 = 10.5, so 10 points.
  const int32_t damage = TruncToInt32(u * static_cast<double>(ch.dangerLevel) * 6.0 + 1.0 + 0.5);
  LoseHitPoints("YOU SUFFER %d HIT POINTS", damage);
  DrawStatusPanel();
  FlipPause(800);
  CheckDeath("YOUR LIFE HAS BEEN TERMINATED", true, DeathCause::Pit);
}

void CDungeonGame::UseTeleporter(int32_t x, int32_t y) {
  CCharacter& ch = Character();
  // The starting point must be saved before TeleportJump overwrites the position.
  sparkle.origin[0] = ch.posX;
  sparkle.origin[1] = ch.posY;
  sparkle.origin[2] = ch.posZ;
  ClearMessages();
  PrintLine("ZZAP!! YOU'VE BEEN TELEPORTED...");
  FlipPause(1000);
  ClearChaseQueue();
  TeleportJump(x, y);
  StartTeleportEffect(ch.posX, ch.posY, ch.posZ);
}

void CDungeonGame::TeleportJump(int32_t x, int32_t y) {
  CCharacter& ch = Character();
  // 32-bit arithmetic throughout, wrapping as the original machine does, so
  // that every start position leads somewhere definite.
  const int32_t sum = WrapAdd(x, y);
  // The two tests combine by the sum's remainder modulo 4: 0 goes up one level, 1 stays, 2 goes
  // down one and 3 goes down two.
  if (sum % 2 == 0) ch.posZ = WrapAdd(ch.posZ, -1);
  if ((sum & 2) != 0) ch.posZ = WrapAdd(ch.posZ, 2);
  ch.posX = WrapAdd(WrapMul(13, y), WrapMul(8, ch.posZ));
  // Uses posX before it is wrapped, so the order matters. From (10, 20, 5) the sum 30 gives depth
  // 6, x = 260 + 48 = 308 and y = 20 + 36 + 5236 = 5292, which wrap to (108, 92).
  ch.posY = WrapAdd(WrapAdd(ch.posY, WrapMul(6, ch.posZ)), WrapMul(17, ch.posX));
  ch.posX = WrapInto200(ch.posX);
  ch.posY = WrapInto200(ch.posY);
  // The depth is limited only now, so x and y above were computed from the unlimited value.
  if (ch.posZ < 1) ch.posZ = 1;
  if (ch.posZ > 50) ch.posZ = 50;
}
