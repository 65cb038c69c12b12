// Not built yet: the checks never act until their rules land.
#include "rules/death_checks.h"

bool CheckDeath(CCharacter&, CCheckHost&, const char*, bool) { return false; }
bool CheckLevelUp(CCharacter&, CCheckHost&) { return false; }
bool CheckLevelDown(CCharacter&, CCheckHost&) { return false; }
