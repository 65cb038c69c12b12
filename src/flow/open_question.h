#pragma once
// The question a pending prompt of play asks (shell/answers.h), with what
// its answers depend on, read off the play state and the character.

#include "rules/character.h"
#include "rules/play_state.h"
#include "shell/answers.h"

QuestionState QuestionOfPlay(const PlayState& state, const CCharacter& character);
