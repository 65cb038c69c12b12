// The commands of a turn: one per frame, taken from the character's command
// flags, and the quit, help and save questions they open.
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/numbers.h"
#include "rules/random.h"

namespace {

// The flags that make a turn end with an arrival on the cell.
constexpr int kArrivalFlags[] = {CMD_NORTH, CMD_SOUTH, CMD_WEST, CMD_EAST,
                                 CMD_STAY,  CMD_F4,    CMD_F3,   CMD_F2};

bool AnySet(const CCharacter& ch, std::initializer_list<int> flags) {
  for (int f : flags) {
    if (ch.commandFlags[f] != 0) return true;
  }
  return false;
}

}  // namespace

// Returns a key to be handled as if it had been pressed, or 0 for none. An open prompt holds back
// new commands, but EndTurn still runs so that idle time can answer the question.
uint32_t CDungeonGame::RunCommands(float frameTime) {
  CCharacter& ch = Character();
  ch.idleSeconds += frameTime;

  // A drunk adventurer staggers: whatever way was meant, one is drawn, and
  // standing still is not among them.
  if (ch.effects[EFFECT_DRUNK] > 0 && AnySet(ch, {CMD_NORTH, CMD_SOUTH, CMD_WEST, CMD_EAST, CMD_STAY})) {
    // All five flags are cleared first, so exactly one direction is left set, whatever was
    // pressed.
    for (int f : {CMD_NORTH, CMD_SOUTH, CMD_WEST, CMD_EAST, CMD_STAY}) ch.commandFlags[f] = 0;
    static constexpr int kStagger[4] = {CMD_NORTH, CMD_SOUTH, CMD_WEST, CMD_EAST};
    ch.commandFlags[kStagger[random.Mod(4)]] = 1;
    view.PrintMore("YOU'RE CONFUSED ->");
  }

  if (NoPromptPending()) {
    if (TakeCommand()) return 0;  // the save question waits for its answer
  }
  return EndTurn();
}

// The order of the tests is the priority when several flags are set, and at most one command runs
// per call. True comes back only for the save question and makes RunCommands skip EndTurn for that
// frame.
bool CDungeonGame::TakeCommand() {
  CCharacter& ch = Character();
  auto set = [&ch](int flag) { return ch.commandFlags[flag] != 0; };
  auto begin = [&ch] { ch.idleSeconds = 0; };
  if (set(CMD_NORTH)) { begin(); Step(DIR_NORTH); return false; }
  if (set(CMD_SOUTH)) { begin(); Step(DIR_SOUTH); return false; }
  if (set(CMD_WEST)) { begin(); Step(DIR_WEST); return false; }
  if (set(CMD_EAST)) { begin(); Step(DIR_EAST); return false; }
  if (set(CMD_STAY)) { begin(); Stay(); return false; }
  if (set(CMD_CAST)) {
    begin();
    view.ClearMessages();
    view.PrintLine("->");
    CastSpell();
    return false;
  }
  if (set(CMD_QUIT)) { begin(); AskAfterCommand("QUIT", PS_QUIT_CONFIRM); return false; }
  if (set(CMD_HELP)) {
    begin();
    view.ClearMessages();
    view.PrintLine("->");
    view.PrintMore("HELP");
    view.FlipPause(800);
    view.ShowHelpScreen();
    view.ClearMessages();
    view.PrintLine("HIT ANY KEY TO CONTINUE...");
    state.prompt.state = PS_HELP;
    return false;
  }
  if (set(CMD_F4)) { begin(); DrinkStrengthPotion(); return false; }
  if (set(CMD_F3)) { begin(); DrinkHealingPotion(); return false; }
  if (set(CMD_F2)) { begin(); ReadRescueScroll(); return false; }
  if (set(CMD_F1)) {
    begin();
    AskAfterCommand("SAVE", PS_SAVE_CONFIRM);
    return true;
  }
  return false;
}

uint32_t CDungeonGame::EndTurn() {
  CCharacter& ch = Character();
  bool arrival = false;
  // The flags must be read before ClearCommandFlags below. The flag counts and not the outcome, so
  // a step into a wall or a missing potion is also followed by an arrival.
  for (int f : kArrivalFlags) arrival = arrival || ch.commandFlags[f] != 0;
  // A chaser may have opened a fight during the command, and that fight must not be overlaid by a
  // new arrival.
  if (NoPromptPending() && state.prompt.state != PS_FIGHT_MENU && arrival) {
    EnterCell(ch.posX, ch.posY, ch.posZ);
  }
  ch.ClearCommandFlags();
  if (state.prompt.state == PS_HELP) ch.idleSeconds = 0;  // the help picture never times out
  if (ch.idleSeconds > 1.5f && NoPromptPending()) {
    view.ClearMessages();
    view.PrintLine("->");
  }
  // Time passes on its own: a stay, or the answer 'S' to the open question
  // (through the flow's key mapping, as if pressed); a patient game waits
  // (the window above still clears to "->").
  uint32_t answer = 0;
  if (ch.idleSeconds > 5.0f && !options.patient) {
    if (NoPromptPending()) {
      // Set after the flags were cleared, so the stay survives this call and is taken up by
      // TakeCommand on the next one.
      ch.commandFlags[CMD_STAY] = 1;
    } else {
      answer = 'S';
    }
    ch.idleSeconds = 0;
  }
  return answer;
}

void CDungeonGame::AskAfterCommand(const char* word, int32_t question) {
  view.ClearMessages();
  view.PrintLine("->");
  view.PrintMore(word);
  view.FlipPause(800);
  view.PrintLine("ARE YOU SURE?");
  state.prompt.state = question;
}

// Moves and redraws only; the arrival on the new cell is left to EndTurn. A successful step makes
// the chasers fall back, a blocked one lets them close in.
void CDungeonGame::Step(int32_t direction) {
  CCharacter& ch = Character();
  // Astral walk lets the adventurer through where the view shows no way.
  if (view.CanMove(direction) || ch.effects[EFFECT_ASTRAL_WALK] > 0) {
    const char* word = "NORTH";
    switch (direction) {
      case DIR_NORTH: ch.posY = WrapAdd(ch.posY, -1); word = "NORTH"; break;
      case DIR_SOUTH: ch.posY = WrapAdd(ch.posY, 1); word = "SOUTH"; break;
      case DIR_WEST: ch.posX = WrapAdd(ch.posX, -1); word = "WEST"; break;
      default: ch.posX = WrapAdd(ch.posX, 1); word = "EAST"; break;
    }
    // The answer shows on the old view; then the view moves.
    view.ClearMessages();
    view.PrintLine("->");
    view.PrintMore(word);
    view.FlipPause(800);
    RedrawAll(0, ch.posX, ch.posY, ch.posZ);
    ChaseFallBack();
  } else {
    view.ClearMessages();
    view.PrintLine("->");
    view.PrintMore("NO");
    view.FlipPause(800);
    ChaseCloseIn();
  }
}

void CDungeonGame::Stay() {
  CCharacter& ch = Character();
  RedrawAll(0, ch.posX, ch.posY, ch.posZ);
  view.ClearMessages();
  view.PrintLine("->");
  view.PrintMore("STAY");
  view.Flip();
  EndPrompt();
  ChaseCloseIn();
  // ChaseCloseIn may just have started a fight, in which case the cell must not be entered on top
  // of it.
  if (state.prompt.state != PS_FIGHT_MENU) EnterCell(ch.posX, ch.posY, ch.posZ);
}

// Announces the action and checks that the item is held, but does not use it up. A caller that
// gets true has to take the item off itself.
bool CDungeonGame::ReachForItem(const char* words, int32_t item) {
  view.ClearMessages();
  view.PrintLine("->");
  view.PrintMore(words);
  view.FlipPause(700);
  if (Character().items[item] >= 1) return true;
  view.PrintLine("YOU DON'T HAVE ONE!!");
  view.FlipPause(700);
  return false;
}

void CDungeonGame::DrinkStrengthPotion() {
  CCharacter& ch = Character();
  if (ReachForItem("DRINK GIANT STRENGTH POTION", ITEM_POTION_STRENGTH)) {
    view.PrintLine("STRENGTH FLOWS THROUGH YOUR BODY");
    ch.items[ITEM_POTION_STRENGTH] -= 1;
    DrawStatusPanel();
    view.FlipPause(800);
    // Extends the effect by 19 to 38.
    ch.ExtendEffect(EFFECT_STRENGTH, random.Mod(20) + 19);
    EndPrompt();
  }
  // The chasers close in even when there was no potion, so a failed attempt costs the turn too.
  ChaseCloseIn();
}

void CDungeonGame::DrinkHealingPotion() {
  CCharacter& ch = Character();
  if (ReachForItem("DRINK HEALING POTION", ITEM_POTION_HEALING)) {
    view.PrintLine("YOU FEEL BETTER!");
    ch.items[ITEM_POTION_HEALING] -= 1;
    // Heals 0 to 19 points, so a potion can be used up without any gain.
    ch.Heal(random.Mod(20));
    DrawStatusPanel();
    view.FlipPause(700);
    EndPrompt();
  }
  ChaseCloseIn();
}

void CDungeonGame::ReadRescueScroll() {
  CCharacter& ch = Character();
  if (ReachForItem("USE SCROLL OF RESCUE", ITEM_SCROLL_RESCUE)) {
    ch.gold = 0;  // the rescue costs the purse
    view.PrintLine("***ZAP!!!***");
    ch.items[ITEM_SCROLL_RESCUE] -= 1;
    // The queue is emptied before the jump so that no chaser follows to the start cell; the
    // ChaseCloseIn at the end then matters only when the scroll was missing.
    ClearChaseQueue();
    view.DrawChaseColumn();
    view.FlipPause(700);
    ch.GoToStartCell();
    RedrawAll(0, ch.posX, ch.posY, ch.posZ);
    EndPrompt();
  }
  ChaseCloseIn();
}

void CDungeonGame::HandleQuitConfirm(uint32_t key) {
  if (IsLetter(key, 'Y')) {
    view.PrintMore("YES");
    view.FlipPause(800);
    view.PrintLine("GOOD BYE CRUEL WORLD!!");
    view.FlipPause(1000);
    // Hit points go to 0 before CheckDeath is called, so quitting takes the same way out as a
    // death in play, with its own cause.
    Character().hitPoints = 0;
    CheckDeath("YOU DIED!!", false, DeathCause::Quit);
    view.FlipPause(2000);
    Character().ClearCommandFlags();
  } else {
    view.PrintMore("NO");
    ClosePrompt();
  }
}

void CDungeonGame::HandleHelp(uint32_t) {
  CCharacter& ch = Character();
  view.HideHelpScreen();
  // The whole view is drawn again because the help screen had taken its place.
  RedrawAll(0, ch.posX, ch.posY, ch.posZ);
  ClosePrompt();
}

void CDungeonGame::HandleSaveConfirm(uint32_t key) {
  if (!IsLetter(key, 'Y')) {
    view.PrintMore("NO");
    ClosePrompt();
    return;
  }
  CCharacter& ch = Character();
  view.ClearMessages();
  view.PrintLine("->YES");
  view.Flip();
  // The file is written with no effect active; they come back if it fails,
  // because play then goes on.
  int32_t effectsBefore[EFFECT_ENTRIES];
  // The copy has to be taken before ClearEffects, and it covers the whole array so that a failed
  // save restores each running effect exactly.
  std::copy(std::begin(ch.effects), std::end(ch.effects), effectsBefore);
  ch.ClearEffects();
  view.PauseMs(1000);
  if (!flow.SaveCharacter()) {
    std::copy(std::begin(effectsBefore), std::end(effectsBefore), ch.effects);
    view.PrintLineF("%s COULD NOT BE SAVED", ch.name);
    ClosePrompt();
    return;
  }
  view.PrintLineF("%s SAVED", ch.name);
  view.FlipPause(2400);
  view.HideAdventurer();
  view.HideSprite();
  view.FlipPause(2000);
  // Reached only after a successful write. The effects stay cleared here, as play does not go on
  // with this character.
  view.ClearMessages();
  ResetView();
  flow.LeaveForTitle();
}

// Saves without asking and returns whether the file was written. After a failure the effects or
// the inn's choices are put back, so that play can continue.
bool CDungeonGame::SaveBeforeClose() {
  CCharacter& ch = Character();
  if (state.prompt.state == PS_INN) {
    // The inn's F1: nothing is active after the night's rest.
    const bool written = flow.SaveCharacter();
    // Both formats take the name as their single argument, so either can be chosen here.
    view.PrintLineF(written ? "%s SAVED" : "%s COULD NOT BE SAVED", ch.name);
    view.FlipPause(written ? 1000 : 2400);
    if (!written) ShowInnChoices();
    return written;
  }
  view.ClearMessages();
  view.PrintLine("->");
  view.PrintMore("SAVE");
  view.Flip();
  int32_t effectsBefore[EFFECT_ENTRIES];
  std::copy(std::begin(ch.effects), std::end(ch.effects), effectsBefore);
  ch.ClearEffects();
  if (!flow.SaveCharacter()) {
    std::copy(std::begin(effectsBefore), std::end(effectsBefore), ch.effects);
    view.PrintLineF("%s COULD NOT BE SAVED", ch.name);
    EndPrompt();
    return false;
  }
  view.PrintLineF("%s SAVED", ch.name);
  view.FlipPause(1000);
  return true;
}
