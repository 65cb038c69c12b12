/*
 * Renders game state as labelled lines in a fixed order, so equal states give equal text and a
 * difference shows on its own line. DescribeFinalState reads the values through the app, Format
 * turns numbers into text, and the two name functions turn codes into words. Nothing is kept
 * between calls.
 */
#include "replay/final_state.h"

#include <cstdio>

#include "flow/dungeon_app.h"
#include "rules/tables.h"

namespace {

// All three numbers are always passed, and printf ignores those the format does not use. Every
// conversion must be %lld, because the arguments arrive as long long. Text beyond 127 characters
// is cut.
std::string Format(const char* format, long long a, long long b = 0, long long c = 0) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b, c);
  return line;
}

const char* PhaseName(int32_t phase) {
  switch (phase) {
    case PHASE_PLAY: return "play";
    case PHASE_MENU: return "menu";
    case PHASE_TELEPORT: return "teleport";
    default: return "unknown";
  }
}

const char* MenuName(uint32_t step) {
  switch (step) {
    case MENU_TITLE: return "title";
    case MENU_STAT_ROLL: return "stat roll";
    case MENU_NEW_NAME: return "new name";
    case MENU_OLD_NAME: return "old name";
    case MENU_DEATH: return "death screen";
    case MENU_TRY_AGAIN: return "try again";
    case MENU_SETTINGS: return "settings";
    default: return "unknown";
  }
}

}  // namespace

std::vector<std::string> DescribeFinalState(CDungeonApp& app) {
  std::vector<std::string> out;
  CDungeonGame& game = app.Game();
  const CCharacter& ch = app.Character();
  for (int line = 1; line <= 5; ++line) out.push_back("message " + std::to_string(line) + ": " + game.View().MessageText(line));
  out.push_back(std::string("name: ") + ch.name);
  out.push_back(Format("level: %lld", ch.level));
  out.push_back(Format("hit points: %lld of %lld", ch.hitPoints, ch.hitPointsMax));
  out.push_back(Format("spell units: %lld of %lld", ch.spellUnits, ch.spellUnitsMax));
  out.push_back(Format("experience: %lld", ch.experience));
  out.push_back(Format("gold: %lld, in the safe %lld", ch.gold, ch.goldInSafe));
  out.push_back(Format("position: %lld %lld %lld", ch.posX, ch.posY, ch.posZ));
  std::string items;
  for (int slot = 0; slot < ITEM_KINDS; ++slot) {
    const int32_t value = ch.items[slot];
    if (value == 0) continue;
    if (!items.empty()) items += ", ";
    items += ItemNames[slot];
    // Slots below ITEM_SCROLL_RESCUE show a signed value, so 2 gives " +2" and -1 gives " -1"; the
    // later ones show a count, so 3 gives " x3".
    items += slot < ITEM_SCROLL_RESCUE ? Format(" %+lld", value) : Format(" x%lld", value);
  }
  out.push_back("items: " + (items.empty() ? std::string("none") : items));
  std::string effects;
  // Entry 0 of the effects is not listed.
  for (int effect = 1; effect <= EFFECT_LAST; ++effect) {
    if (ch.effects[effect] <= 0) continue;
    if (!effects.empty()) effects += ", ";
    effects += EffectTags[effect] + Format(" %lld", ch.effects[effect]);
  }
  out.push_back("effects: " + (effects.empty() ? std::string("none") : effects));
  const int32_t phase = app.GetFlowPhase();
  std::string where = std::string("phase: ") + PhaseName(phase);
  // The menu step and the prompt number are added just in the phase they belong to.
  if (phase == PHASE_MENU) where += std::string(", ") + MenuName(app.GetMenuStep());
  if (phase == PHASE_PLAY) where += Format(", prompt %lld", game.PromptState());
  out.push_back(where);
  out.push_back(Format("generator: %lld", app.Random().State()));
  return out;
}
