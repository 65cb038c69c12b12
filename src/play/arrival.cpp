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

// Two rolls decide the arrival. The first leaves the cell quiet on 6 to 9; failing that, an
// invisible adventurer gets a second chance on 3 to 9. In a quiet cell an object is tried before
// the feature; otherwise MonsterCheck takes over.
void CDungeonGame::EnterCell(int32_t x, int32_t y, int32_t z) {
  // A turn that ended in death (a follower's first strike) meets nothing
  // more: the death screen is up.
  if (!flow.InPlay()) return;
  CCharacter& ch = Character();
  state.prompt.state = PS_NONE;
  state.monster.type = -1;
  ch.CountDownEffects();
  DrawStatusPanel();
  view.HideSprite();

  bool quiet = false;
  if (random.Mod(10) > 5) {
    quiet = true;
    if (random.Mod(10) < 3) FindObjectAndSettle(x, y, z);
  }
  // The && chain stops early, so without the effect no number is drawn; reordering the tests would
  // shift the later draws.
  if (!quiet && ch.effects[EFFECT_INVISIBILITY] > 0 && random.Mod(10) > 2) {
    quiet = true;
    if (random.Mod(10) < 3) FindObjectAndSettle(x, y, z);
  }
  if (quiet) {
    // Each branch of FindObject opens a prompt, so an object found above keeps the feature from
    // being looked for.
    if (NoPromptPending()) FindFeature(x, y, z);
    ch.idleSeconds = 0;
    // Set after FindFeature, which may have changed the depth: a fall from level 4 to 5 stores 5
    // here, while the pit's damage was still reckoned from the older value.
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

// Unlike EnterCell this makes no monster roll. When no object turns up, FindFeature regenerates a
// second time: a ring value of 3 then gives up to 6 points in all, against 3 when an object lies
// there.
void CDungeonGame::ResumeCell(int32_t x, int32_t y, int32_t z, bool afterVictory) {
  CCharacter& ch = Character();
  // After a death the ring must not heal the dead, nor the cell go on.
  if (!flow.InPlay()) return;
  if (!NoPromptPending()) {
    ch.idleSeconds = 0;
    return;
  }
  state.monster.type = -1;
  ch.CountDownEffects();
  Regenerate();
  DrawStatusPanel();
  view.HideSprite();
  // After a victory the monster's hoard may lie there as well.
  if ((afterVictory && random.Mod(10) > 5) || random.Mod(10) < 3) {
    // With even rolls this happens 58 times in 100 after a victory: 40 from the first roll, then 3
    // in 10 of the other 60. Otherwise it is 30 in 100, and the first roll is not drawn.
    FindObjectAndSettle(x, y, z);
    return;
  }
  FindFeature(x, y, z);
  ch.idleSeconds = 0;
}

void CDungeonGame::Regenerate() {
  CCharacter& ch = Character();
  ch.Heal(ch.items[ITEM_RING_REGENERATION]);
}

void CDungeonGame::FindObject(int32_t, int32_t, int32_t) {
  CCharacter& ch = Character();
  state.found.trapFlag = random.Mod(100) > 85 ? 1 : 0;
  const int32_t r = random.Mod(10);
  // Out of 100 finds about 80 are treasure; a fresh roll splits the other 20 into 12 chests and 8
  // items.
  if (r < 8) {
    state.found.treasureKind = random.Mod(5);
    view.ClearMessages();
    view.PrintLineF("YOU SEE SOME %s", TreasureNames[state.found.treasureKind]);
    view.ShowSprite(SPRITE_TREASURE + state.found.treasureKind, 0, 5);
    view.FlipPause(700);
    DetectTraps();
    view.PrintLine("<RET> TO PICK IT UP:");
    OpenPrompt(PS_TREASURE);
  } else if (random.Mod(10) < 6) {
    view.ClearMessages();
    view.PrintLine("YOU HAVE FOUND A TREASURE CHEST");
    view.ShowSprite(SPRITE_CHEST, 0, 5);
    view.FlipPause(700);
    DetectTraps();
    view.PrintLine("<RET> TO OPEN IT:");
    OpenPrompt(PS_CHEST);
  } else {
    SeeItem();
    view.PrintLine("<RET> TO PICK IT UP:");
    OpenPrompt(PS_ITEM);
  }
  ch.idleSeconds = 0;
  ch.ClearCommandFlags();
}

// Called once trapFlag is drawn and before the offer is printed. Even with the effect active a
// trap goes unnoticed on 0 or 1, so silence does not prove that there is none.
void CDungeonGame::DetectTraps() {
  if (state.found.trapFlag != 0 && Character().effects[EFFECT_DETECT_TRAPS] > 0 && random.Mod(10) > 1) {
    view.FlipPause(700);
    view.PrintLine("YOU DETECT TRAPS!");
  }
}

void CDungeonGame::FindFeature(int32_t x, int32_t y, int32_t z) {
  CCharacter& ch = Character();
  Regenerate();
  // The current cell is taken from the view, so the view must have drawn it before this runs; only
  // the cell one level up is looked up by coordinates.
  const CellArrival arrival =
      FeatureOnArrival(view.DrawnCell(), CellAt(state.coeffs, x, y, WrapAdd(z, -1)), z);
  state.found.featureCode = arrival.feature;

  // A stairway takes the place of whatever else stands in the cell.
  if (arrival.stairsUp || arrival.stairsDown) {
    MeetFeature(SPRITE_STAIRS, 16, 24, "YOU HAVE FOUND A STAIRWAY");
    if (arrival.stairsUp && z == 1) view.PrintLine("YOU SEE light ABOVE");
    view.PrintLine("DO YOU WANT TO ");
    state.found.stairsUpOffered = arrival.stairsUp;
    state.found.stairsDownOffered = arrival.stairsDown;
    if (arrival.stairsUp) view.PrintMore("GO uP, ");
    if (arrival.stairsDown) view.PrintMore("GO dOWN");
    view.PrintLine("OR sTAY ON THE SAME LEVEL?");
    OpenPrompt(PS_STAIRS);
    ch.idleSeconds = 0;
    ch.ClearCommandFlags();
    return;
  }

  // The elevator and the teleporter act at once and start no arrival where they end; the fixtures
  // only open a prompt and leave the rest to its handler.
  switch (state.found.featureCode) {
    case FEATURE_ELEVATOR_UP: RideElevator(z); break;
    case FEATURE_PIT: MeetPit(); break;
    case FEATURE_TELEPORTER: UseTeleporter(x, y); break;
    case FEATURE_ALTAR:
      MeetFeature(SPRITE_ALTAR, 0, 0, "YOU HAVE FOUND A HOLY ALTAR");
      view.PrintLine("PRESS <RET> TO WORSHIP");
      OpenPrompt(PS_ALTAR);
      break;
    case FEATURE_FOUNTAIN:
      view.ClearMessages();
      view.PrintLine("YOU HAVE FOUND A FOUNTAIN");
      state.found.fountainColor = random.Mod(5);
      view.ShowSprite(SPRITE_FOUNTAIN + state.found.fountainColor, -10, 4);
      view.PrintLineF("WITH RUNNING %s WATER", FountainColors[state.found.fountainColor]);
      view.PrintLine("<RET> TO DRINK SOME:");
      OpenPrompt(PS_FOUNTAIN);
      break;
    case FEATURE_CUBE:
      MeetFeature(SPRITE_CUBE, 0, 0, "YOU SEE A LARGE GRAY MISTY CUBE");
      view.PrintLine("<RET> TO WALK IN:");
      OpenPrompt(PS_CUBE);
      break;
    case FEATURE_THRONE:
      MeetFeature(SPRITE_THRONE, -4, 4, "YOU SEE A JEWEL ENCRUSTED THRONE");
      view.PrintLine("DO YOU WANT TO pRY SOME JEWELS,");
      view.PrintLine("sIT DOWN, rEAD THE RUNES, OR");
      view.PrintLine("iGNORE IT:");
      state.throneChannel = sound.PlaySound(-1, view.Sounds().throne);
      OpenPrompt(PS_THRONE);
      break;
    case FEATURE_BOX:
      sound.PlaySound(-1, view.Sounds().box);
      MeetFeature(SPRITE_BOX, -4, 4, "YOU SEE A SMALL BOX WITH FOUR COLORED");
      view.PrintLine("LIGHTS. pUSH BUTTONS OR iGNORE:");
      OpenPrompt(PS_BOX);
      break;
    default: break;  // nothing, or a negative code outside the playable area
  }
}

void CDungeonGame::MeetFeature(int32_t sprite, int32_t offsetX, int32_t offsetY, const char* firstLine) {
  view.ClearMessages();
  view.ShowSprite(sprite, offsetX, offsetY);
  view.PrintLine(firstLine);
}

void CDungeonGame::RideElevator(int32_t z) {
  if (z < 2) return;
  CCharacter& ch = Character();
  view.ClearMessages();
  view.PrintLine("YOU FEEL HEAVY FOR A MOMENT");
  view.FlipPause(1000);
  view.HideAdventurer();
  view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  sound.PlaySound(-1, view.Sounds().elevator);
  view.RiseInElevator();
  ch.posZ = WrapAdd(ch.posZ, -1);
  view.ShowAdventurer();
  view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  DrawStatusPanel();
}

void CDungeonGame::MeetPit() {
  CCharacter& ch = Character();
  view.ClearMessages();
  if (ch.effects[EFFECT_LEVITATE] > 0) {
    view.PrintLine("YOU ARE HOVERING ABOVE A PIT");
    view.PrintLine("DO YOU WANT TO DESCEND?");
    OpenPrompt(PS_PIT);
    return;
  }
  view.PrintLine("YOU SEE A PIT");
  const int64_t footing = int64_t{ch.dexterity} + ch.items[ITEM_ELVEN_BOOTS];
  if (random.Mod(2) <= footing) {
    view.PrintLine("DO YOU WANT TO DESCEND?");
    OpenPrompt(PS_PIT);
    return;
  }
  view.FlipPause(800);
  sound.PlaySound(-1, view.Sounds().pit);
  view.PrintLine("YOU FALL IN!!");
  view.HideAdventurer();
  view.SinkAdventurer();
  view.ShowAdventurer();
  view.PauseMs(800);
  ch.posZ = WrapAdd(ch.posZ, 1);
  ClearChaseQueue();
  view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  view.Flip();
  const double u = random.Fraction();
  // The added 0.5 makes the truncation round to the nearest whole number: at danger level 4 a draw
  // of 0.5 gives 12 + 1.5 = 13.5, so 13 points.
  const int32_t damage = TruncToInt32(u * static_cast<double>(ch.dangerLevel) * 6.0 + 1.0 + 0.5);
  LoseHitPoints("YOU SUFFER %d HIT POINTS", damage);
  // The panel raises hit points below 0 to 0, so the death check sees 0 at the lowest.
  DrawStatusPanel();
  view.FlipPause(800);
  CheckDeath("YOUR LIFE HAS BEEN TERMINATED", true, DeathCause::Pit);
}

void CDungeonGame::UseTeleporter(int32_t x, int32_t y) {
  const CCharacter& ch = Character();
  // Copied before the jump because ch refers to the live character; the sparkle belongs over the
  // cell that was left.
  const int32_t origin[3] = {ch.posX, ch.posY, ch.posZ};
  view.ClearMessages();
  view.PrintLine("ZZAP!! YOU'VE BEEN TELEPORTED...");
  view.FlipPause(1000);
  ClearChaseQueue();
  TeleportJump(x, y);
  StartTeleportEffect(origin[0], origin[1], origin[2]);
}

void CDungeonGame::TeleportJump(int32_t x, int32_t y) {
  CCharacter& ch = Character();
  // 32-bit arithmetic throughout, wrapping as the original machine does, so
  // that every start position leads somewhere definite.
  const int32_t sum = WrapAdd(x, y);
  // The sum modulo 4 sets the change of depth: -1 for 0, none for 1, +1 for 2, +2 for 3. From (3,
  // 5) on level 2 the sum 8 leads to level 1, x becomes 65 + 8 = 73, and y becomes 5 + 6 + 1241 =
  // 1252, which wraps to 52.
  if (sum % 2 == 0) ch.posZ = WrapAdd(ch.posZ, -1);
  if ((sum & 2) != 0) ch.posZ = WrapAdd(ch.posZ, 2);
  // The order matters: x uses the new depth before it is clamped, and y uses the new x before it
  // is wrapped.
  ch.posX = WrapAdd(WrapMul(13, y), WrapMul(8, ch.posZ));
  ch.posY = WrapAdd(WrapAdd(ch.posY, WrapMul(6, ch.posZ)), WrapMul(17, ch.posX));
  ch.posX = WrapInto200(ch.posX);
  ch.posY = WrapInto200(ch.posY);
  if (ch.posZ < 1) ch.posZ = 1;
  if (ch.posZ > 50) ch.posZ = 50;
}
