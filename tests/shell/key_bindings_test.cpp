// The keys the player chose: with the game's own keys every key is itself
// everywhere; a chosen key stands for the game's key of its row in each
// question; clashes, unknown names and keys are named and give way.

#include "shell/key_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/window_host.h"

namespace {

// The bindings of "[keys]" lines such as "north = I"; fails on any problem.
CKeyBindings Keys(const std::vector<std::string>& texts) {
  std::vector<KeyLine> lines;
  int number = 0;
  for (const std::string& text : texts) {
    KeyLine line;
    line.number = ++number;
    line.text = text;
    const size_t equals = text.find('=', 1);
    line.name = text.substr(0, equals);
    line.value = text.substr(equals + 1);
    lines.push_back(line);
  }
  std::vector<std::string> problems;
  CKeyBindings keys = ChooseKeys(lines, problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  return keys;
}

TEST(KeyBindings, TheGameKeysAreThemselvesInEveryQuestionAndClashNowhere) {
  const CKeyBindings own;
  EXPECT_TRUE(own.IsDefault());
  CKeyBindings::Clash clash{};
  EXPECT_FALSE(own.FindClash(clash)) << BindingOf(clash.first).name << " and " << BindingOf(clash.second).name
                                     << " share " << KeyName(clash.key) << " in " << clash.where;
  for (int q = 0; q < kQuestions; ++q) {
    for (uint32_t key = 1; key < 256; ++key) {
      if (!IsGameKey(key)) continue;
      EXPECT_EQ(own.GameKey(Question(q), key), key) << KeyName(key) << " in question " << q;
    }
  }
}

TEST(KeyBindings, AChosenKeyIsItsRowsKeyWhereTheRowIsTaken) {
  const struct {
    std::vector<std::string> lines;
    Question question;
    uint32_t pressed;
    uint32_t reads;
  } cases[] = {
      // Exploring.
      {{"north = I"}, Question::None, 'I', 'W'},
      {{"north = I"}, Question::None, 'W', KEY_SPACE},  // taken away: nothing
      {{"north = I"}, Question::None, KEY_UP, KEY_SPACE},
      {{"north = I, Up"}, Question::None, KEY_UP, KEY_UP},
      {{"north = S", "stay = W"}, Question::None, 'S', 'W'},
      {{"north = S", "stay = W"}, Question::None, 'W', 'S'},
      {{"stay = Space"}, Question::None, KEY_SPACE, 'S'},
      {{"save = F5"}, Question::None, KEY_F5, KEY_F1},
      {{"save = F5"}, Question::None, KEY_F1, KEY_SPACE},
      {{"north = Keypad8"}, Question::None, KEY_PAD_0 + 8, 'W'},
      {{"fight = G"}, Question::None, 'G', 'G'},  // an answer means nothing here
      // The answers of a question.
      {{"north = I"}, Question::SpellDirection, 'I', 'W'},
      {{"fight = G"}, Question::FightMenu, 'G', 'F'},
      {{"fight = G"}, Question::FightMenu, 'F', KEY_SPACE},
      {{"yes = J"}, Question::QuitConfirm, 'J', 'Y'},
      {{"yes = J"}, Question::TryAgain, 'J', 'Y'},
      {{"yes = J"}, Question::QuitConfirm, 'Y', KEY_SPACE},
      {{"accept = Space"}, Question::Treasure, KEY_SPACE, KEY_RETURN},
      {{"accept = Space"}, Question::Treasure, KEY_RETURN, KEY_SPACE},
      {{"stay = Space"}, Question::Stairs, KEY_SPACE, 'S'},
      {{"save = F5"}, Question::Inn, KEY_F5, KEY_F1},
      {{"cast = K"}, Question::FightMenu, 'K', 'C'},
      {{"end_game = F10"}, Question::Title, KEY_F10, KEY_ESCAPE},
      {{"end_game = F10"}, Question::NewName, KEY_ESCAPE, KEY_SPACE},
      // In a question of play a command's key is "any other key", as its
      // own key is, and never one the question reads as an answer: W is
      // the fight menu's WAIT, D a stairway's DOWN, F1 the throne's P.
      {{"north = I"}, Question::FightMenu, 'I', KEY_UP},
      {{"north = I"}, Question::FightMenu, 'W', 'W'},
      {{"east = K"}, Question::Stairs, 'K', KEY_RIGHT},
      {{"save = F5"}, Question::Throne, KEY_F5, KEY_SPACE},
      {{"north = I"}, Question::Treasure, 'I', 'W'},
      // A name's letters and a number's digits are never moved.
      {{"north = I"}, Question::NewName, 'I', 'I'},
      {{"accept = 5"}, Question::AltarGold, '5', '5'},
      {{"accept = 5"}, Question::Treasure, '5', KEY_RETURN},
      {{"accept = Space"}, Question::AltarGold, KEY_RETURN, KEY_RETURN},
      {{"north = 8"}, Question::SpellLevel, '8', '8'},
  };
  for (const auto& c : cases) {
    const CKeyBindings keys = Keys(c.lines);
    EXPECT_EQ(keys.GameKey(c.question, c.pressed), c.reads)
        << c.lines[0] << ": " << KeyName(c.pressed) << " in " << QuestionWords(c.question);
  }
}

TEST(KeyBindings, ClashesAndUnknownNamesAreNamedAndTheRowKeepsItsKeys) {
  const struct {
    std::vector<std::string> lines;
    std::string problem;  // "": none
    KeyCommand row;
    std::string keys;  // the row's binding line afterwards
  } cases[] = {
      {{"north = I"}, "", KeyCommand::North, "north = I"},
      {{"NORTH = i, up"}, "", KeyCommand::North, "north = I, Up"},
      {{"north = W, W, Up"}, "", KeyCommand::North, "north = W, Up"},
      {{"full_screen = Alt+W, F10"}, "", KeyCommand::FullScreen, "full_screen = Alt+W, F10"},
      {{"north = S", "stay = W"}, "", KeyCommand::Stay, "stay = W"},
      {{"nort = I"}, "line 1: \"nort = I\": no command or answer is called \"nort \", left out", KeyCommand::North,
       "north = W, Up"},
      {{"north = Q2"}, "line 1: \"north = Q2\": no key is called \"Q2\"; north keeps W, Up", KeyCommand::North,
       "north = W, Up"},
      {{"north ="}, "a key name is missing; north keeps W, Up", KeyCommand::North, "north = W, Up"},
      {{"north = A, B, C, E, F"}, "at most 4 keys", KeyCommand::North, "north = W, Up"},
      {{"north = Alt+W"}, "only full_screen takes a key with Alt", KeyCommand::North, "north = W, Up"},
      {{"north = S"}, "line 1: \"north = S\": S is stay's key too in exploring; north keeps W, Up", KeyCommand::North,
       "north = W, Up"},
      // The later line gives way.
      {{"north = I", "south = I"}, "line 2: \"south = I\": I is north's key too in exploring; south keeps X, Down",
       KeyCommand::South, "south = X, Down"},
      // The log, map and settings keys are rows like any other.
      {{"north = L"}, "L is message_log's key too in exploring; north keeps W, Up", KeyCommand::North,
       "north = W, Up"},
      {{"start = O"}, "O is settings's key too in the title; start keeps S", KeyCommand::Start, "start = S"},
      {{"full_screen = W"}, "W is north's key too in exploring; full_screen keeps F11, Alt+Enter",
       KeyCommand::FullScreen, "full_screen = F11, Alt+Enter"},
      {{"end_game = Q"}, "Q is typed as itself in the new name; end_game keeps Esc", KeyCommand::EndGame,
       "end_game = Esc"},
      {{"yes = N"}, "N is no's key too in \"DO YOU WANT TO TRY AGAIN?\"; yes keeps Y", KeyCommand::Yes, "yes = Y"},
      // A row given way may clash again with another chosen row: that one
      // gives way too.
      {{"stay = W", "north = D"}, "stay keeps S", KeyCommand::Stay, "stay = S"},
  };
  for (const auto& c : cases) {
    std::vector<KeyLine> lines;
    int number = 0;
    for (const std::string& text : c.lines) {
      const size_t equals = text.find('=');
      lines.push_back(KeyLine{++number, text, text.substr(0, equals), text.substr(equals + 1)});
    }
    std::vector<std::string> problems;
    const CKeyBindings keys = ChooseKeys(lines, problems);
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << c.lines[0] << ": " << problems[0];
    } else {
      bool found = false;
      for (const std::string& p : problems) found = found || p.find(c.problem) != std::string::npos;
      EXPECT_TRUE(found) << c.lines[0] << " should say " << c.problem << (problems.empty() ? "" : ": " + problems[0]);
    }
    EXPECT_EQ(keys.Line(c.row), c.keys) << c.lines[0];
    CKeyBindings::Clash clash{};
    EXPECT_FALSE(keys.FindClash(clash)) << c.lines[0];
  }
}

TEST(KeyBindings, KeysGoByTheirNamesInAnyCase) {
  const struct {
    const char* name;
    uint32_t key;
  } cases[] = {
      {"w", 'W'},          {"UP", KEY_UP},          {"Esc", KEY_ESCAPE},    {"escape", KEY_ESCAPE},
      {"RET", KEY_RETURN}, {"enter", KEY_RETURN},   {"f12", KEY_F12},       {"=", KEY_OEM_PLUS},
      {"-", KEY_OEM_MINUS}, {"Keypad+", KEY_ADD},   {"keypadminus", KEY_SUBTRACT}, {"Keypad7", KEY_PAD_0 + 7},
      {"space", KEY_SPACE}, {"Alt+Enter", KEY_WITH_ALT | KEY_RETURN}, {"0", '0'}, {"tab", 0},
      {"", 0},             {"Alt+Alt+W", 0},        {"F13", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyByName(c.name), c.key) << c.name;
  // Each key's own spelling reads back as the key.
  for (uint32_t key = 1; key < 256; ++key) {
    if (!IsGameKey(key)) continue;
    EXPECT_EQ(KeyByName(KeyName(key)), key) << KeyName(key);
  }
}

}  // namespace
