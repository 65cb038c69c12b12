// The status panel on the right, the level line under it and the effects line
// under the view.

#include <algorithm>
#include <cstdio>

#include "rules/character.h"
#include "rules/monsters.h"
#include "rules/tables.h"
#include "view/game_view.h"

void CGameView::DrawStatusPanel() {
  const CCharacter& ch = character;
  screen.FillRect(&StatusRect, 0);
  // Hit points below 0 are shown as 0 (play keeps them at 0, too).
  const int32_t hitPoints = std::max(ch.hitPoints, 0);

  char line[256];
  auto text = [&](int x, int y, const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    screen.DrawText(x, y, line, fonts.plain);
  };
  screen.DrawText(368, 0, ch.name, fonts.plain);
  text(368, 16, "STR %d", ch.strength);
  text(368, 32, "INT %d", ch.intelligence);
  text(368, 48, "WIS %d", ch.wisdom);
  text(368, 64, "HP %d/%d", hitPoints, ch.hitPointsMax);
  text(368, 80, "SU %d/%d", ch.spellUnits, ch.spellUnitsMax);
  text(368, 96, "EX %d", ch.experience);
  text(368, 112, "GD %d", ch.gold);
  text(496, 0, "LVL %d", ch.level);
  text(496, 16, "CON %d", ch.constitution);
  text(496, 32, "DEX %d", ch.dexterity);
  text(496, 48, "CHR %d", ch.charisma);

  // Sword, armor and shield are listed from 0 (owned without a bonus); the
  // rest only when held.
  int y = 128;
  for (int slot = 0; slot < 10; ++slot) {
    const int32_t value = ch.items[slot];
    const bool listed = slot <= 2 ? value >= 0 : value > 0;
    if (!listed) continue;
    screen.DrawText(384, y, ItemShortNames[slot], fonts.plain);
    if (slot <= 6) {
      if (value > 0) text(532, y, "+%d", value);
    } else {
      text(532, y, " %d", value);
    }
    y += 16;
  }

  const Foe& monster = state.monster;
  if (IsMonsterType(monster.type)) {
    std::snprintf(line, sizeof line, "LVL'%d'%s", monster.level, MonsterOf(monster.type).name);
    screen.DrawText(368, 304, line, fonts.invert);
  }

  screen.FillRect(&LevelRect, 0);
  screen.DrawText(368, 454, LevelLine(ch.posZ).c_str(), fonts.invert);
}

std::string LevelLine(int32_t z) {
  if (z <= 0) return "AT'AN'INN";
  return "DUNGEON'LEVEL'" + std::to_string(z);
}

void CGameView::DrawEffectsLine() {
  const CCharacter& ch = character;
  screen.FillRect(&EffectsRect, 0);
  // Tags past the fourth run on beyond the effects line; the kit clips them
  // at the screen's edge.
  int written = 0;
  for (int k = 1; k <= 11; ++k) {
    if (ch.effects[k] <= 0) continue;
    screen.DrawText(80 * written, 304, EffectTags[k], fonts.blue);
    ++written;
  }
}
