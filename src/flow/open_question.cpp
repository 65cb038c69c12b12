/*
 * Translates the prompt that play is waiting on into a Question, along with the facts that decide
 * which answers fit it. It only reads the play state and the character, and builds a fresh
 * QuestionState at each call.
 */
#include "flow/open_question.h"

#include <algorithm>

#include "rules/spell_book.h"

namespace {

// Several states may share one question: the four monster conditions are all Hold, and the three
// teleport directions all TeleportOffset. A prompt state without a case here reads as no question.
Question QuestionOfPrompt(int32_t state) {
  switch (state) {
    case PS_PIT: return Question::Pit;
    case PS_STAIRS: return Question::Stairs;
    case PS_ALTAR: return Question::Altar;
    case PS_FOUNTAIN: return Question::Fountain;
    case PS_CUBE: return Question::Cube;
    case PS_THRONE: return Question::Throne;
    case PS_BOX: return Question::Box;
    case PS_TREASURE: return Question::Treasure;
    case PS_FIGHT_MENU: return Question::FightMenu;
    case PS_INN: return Question::Inn;
    case PS_ALTAR_DONATE: return Question::AltarDonate;
    case PS_ALTAR_GOLD: return Question::AltarGold;
    case PS_CUBE_NUMBER: return Question::CubeNumber;
    case PS_BOX_BUTTON: return Question::BoxButton;
    case PS_CHEST: return Question::Chest;
    case PS_ITEM: return Question::Item;
    case PS_APPROACH: return Question::Approach;
    case PS_SPELL_LEVEL: return Question::SpellLevel;
    case PS_SPELL_NUMBER: return Question::SpellNumber;
    case PS_SPELL_LIST: return Question::SpellList;
    case PS_MONSTER_SLEEPING:
    case PS_MONSTER_WEBBED:
    case PS_MONSTER_CHARMED:
    case PS_MONSTER_HELD: return Question::Hold;
    case PS_SPELL_DIRECTION: return Question::SpellDirection;
    case PS_TELEPORT_NORTH:
    case PS_TELEPORT_EAST:
    case PS_TELEPORT_UP: return Question::TeleportOffset;
    case PS_QUIT_CONFIRM: return Question::QuitConfirm;
    case PS_HELP: return Question::Help;
    case PS_SAVE_CONFIRM: return Question::SaveConfirm;
    default: return Question::None;  // none, or a state never opened
  }
}

}  // namespace

// The facts are filled in whatever the question is, so read them together with `question`. The
// spell level grows by one every three hero levels, before the clamp: level 2 gives 1, level 3
// gives 2.
QuestionState QuestionOfPlay(const PlayState& state, const CCharacter& character) {
  QuestionState q;
  q.question = QuestionOfPrompt(state.prompt.state);
  q.stairsUp = state.found.stairsUpOffered != 0;
  q.stairsDown = state.found.stairsDownOffered != 0;
  q.inFight = state.monster.type >= 0;
  // The levels the spell's level question lets the hero cast.
  q.spellLevels = uint8_t(std::clamp(character.level / 3 + 1, 1, kSpellLevels));
  q.spellNumbers = 0;
  // Bit n stands for spell n and bit 0 stays clear: spells 1 to 3 give 14, all six give 126, which
  // still fits the eight bits.
  for (int32_t n = 1; n <= 6; ++n) {
    if (FindSpell(state.prompt.spellLevel, n) != nullptr) q.spellNumbers = uint8_t(q.spellNumbers | (1u << n));
  }
  return q;
}
