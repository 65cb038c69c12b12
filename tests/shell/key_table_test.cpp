// The key table: one row a command or answer, no key taken twice in one
// place (the answers: in one question, shell/answers.h), the help picture's
// lines inside its frame, and the README's key table made of the table's
// rows.

#include "shell/key_table.h"

#include "shell/key_bindings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(KeyTable, EveryCommandHasOneRowAndEveryKeyOneMeaningInEachPlace) {
  std::set<int> commands;
  std::set<std::string> names;
  for (const KeyBinding& row : kKeyBindings) {
    EXPECT_TRUE(commands.insert(int(row.command)).second) << row.name;
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_NE(row.keys[0], 0u) << row.name << " has no key";
    EXPECT_EQ(&BindingOf(row.command), &row) << row.name;
    for (uint32_t key : row.keys) {
      if (key == 0) continue;
      for (const uint8_t place : {KEY_IN_PLAY, KEY_IN_DIRECTION, KEY_IN_MENUS, KEY_IN_HOST, KEY_IN_TITLE, KEY_IN_LOG,
                                  KEY_IN_SETTINGS}) {
        if (row.places & place) {
          EXPECT_EQ(BindingOfKey(key, KeyPlace(place)), &row) << KeyName(key) << " twice";
        }
      }
    }
  }
  EXPECT_EQ(commands.size(), size_t(kKeyCommands));
  // The title is one of the menus too, and answers S and R: a key of its
  // own means nothing else there.
  for (const KeyBinding& row : kKeyBindings) {
    if (!(row.places & KEY_IN_TITLE)) continue;
    for (uint32_t key : row.keys) {
      if (key == 0) continue;
      EXPECT_EQ(BindingOfKey(key, KEY_IN_MENUS), nullptr) << KeyName(key);
      EXPECT_TRUE(key != 'S' && key != 'R') << KeyName(key);
    }
  }
}

TEST(KeyTable, FullScreenKeysAreTheHostsWithAltOrWithout) {
  const struct {
    uint32_t key;
    bool fullScreen;
  } cases[] = {
      {KEY_F11, true},      {KEY_WITH_ALT | KEY_F11, true}, {KEY_WITH_ALT | KEY_RETURN, true},
      {KEY_RETURN, false},  {KEY_F10, false},               {KEY_WITH_ALT | 'W', false},
      {'W', false},         {KEY_ESCAPE, false},
  };
  const BoundKeys own = CKeyBindings::DefaultKeysOf(KeyCommand::FullScreen);
  for (const auto& c : cases) EXPECT_EQ(IsFullScreenKey(c.key, own), c.fullScreen) << KeyName(c.key);
}

TEST(KeyTable, HelpLinesFitThePictureAndNameTheirKeys) {
  EXPECT_EQ(HelpLine(BindingOf(KeyCommand::North)), "w OR UP    NORTH");
  EXPECT_EQ(HelpLine(BindingOf(KeyCommand::Quit)), "q OR esc   QUIT");
  EXPECT_EQ(HelpLine(BindingOf(KeyCommand::Save)), "f1 SAVE");
  EXPECT_EQ(HelpLine(BindingOf(KeyCommand::FullScreen)), "");
  for (const KeyBinding& row : kKeyBindings) EXPECT_LE(HelpLine(row).size(), 20u) << row.name;
}

#ifdef MIRK_README
TEST(KeyTable, TheReadmeKeyTableHoldsEveryRowInOrder) {
  std::ifstream file(MIRK_README);
  ASSERT_TRUE(file) << MIRK_README;
  std::stringstream text;
  text << file.rdbuf();
  std::string rows;
  for (const KeyBinding& row : kKeyBindings) rows += ReadmeKeyRow(row) + "\n";
  EXPECT_NE(text.str().find(rows), std::string::npos) << "README.md's key table should hold these rows together:\n"
                                                      << rows;
}
#endif

}  // namespace
