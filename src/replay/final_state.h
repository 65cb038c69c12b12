#pragma once
// What a run ended with, as lines of text: the five message lines, the
// character (name, level, hit points, spell units, experience, gold,
// position, items, effects), the flow phase and the generator's state. The
// programs write it at the end of a recording; the replay prints it; golden
// replays compare it.

#include <string>
#include <vector>

class CDungeonApp;

std::vector<std::string> DescribeFinalState(CDungeonApp& app);
