// The settings page of the title, headless: O opens it, O or Esc go back,
// the movement keys and RET choose and change, and a change is written into
// the player's file and in force from the next step.
#include "flow/settings_page.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/game_harness.h"
#include "rules/save_folder.h"

namespace {

size_t Row(const std::string& name) {
  for (size_t i = 0; i < SettingRows(); ++i)
    if (name == SettingName(i)) return i;
  ADD_FAILURE() << "no setting " << name;
  return 0;
}

class SettingsPage : public ::testing::Test {
 protected:
  void Press(uint32_t key) {
    h.Key(key);
    h.Frame();
  }
  // On the page, to row `row` with the north and south keys.
  void ChooseRow(size_t row) {
    for (int i = 0; i < 100 && page().Chosen() != row; ++i) Press(page().Chosen() < row ? KEY_DOWN : KEY_UP);
    ASSERT_EQ(page().Chosen(), row);
  }
  CSettingsPage& page() { return h.app.SettingsPage(); }
  const Settings& settings() { return h.app.SettingsInForce(); }

  GameHarness h;
};

TEST_F(SettingsPage, OOnTheTitleOpensItAndOOrEscGoBack) {
  h.Frame();
  Press('O');
  ASSERT_EQ(h.app.GetMenuStep(), MENU_SETTINGS);
  EXPECT_EQ(h.Plays("MEDIA/MUSIC/sound.wav"), 1) << "the title's music plays on";
  // The page is drawn: the lit bar of the chosen row, the first, and the
  // dark one below it.
  EXPECT_NE(h.Pixel(4, 2 * 16 + 8), 0u);
  EXPECT_EQ(h.Pixel(4, 3 * 16 + 8), 0u);
  EXPECT_EQ(page().Label(0), "START");
  EXPECT_EQ(page().Value(Row("scaling"), settings()), "WHOLE");
  EXPECT_EQ(page().Value(Row("patient"), settings()), "OFF");
  EXPECT_EQ(page().Label(SettingRows()), "NORTH");
  EXPECT_EQ(page().Value(SettingRows(), settings()), "W OR UP");
  for (uint32_t back : {uint32_t(KEY_ESCAPE), uint32_t('O')}) {
    Press(back);
    EXPECT_EQ(h.app.GetMenuStep(), MENU_TITLE);
    EXPECT_FALSE(h.Quit()) << "Esc on the page is not the title's Esc";
    Press('O');
    EXPECT_EQ(h.app.GetMenuStep(), MENU_SETTINGS);
  }
  Press(KEY_ESCAPE);
  // The title as it was: S starts a character, Esc ends the game.
  Press('S');
  EXPECT_EQ(h.app.GetMenuStep(), MENU_STAT_ROLL);
  Press(KEY_ESCAPE);
  EXPECT_TRUE(h.Quit());
}

TEST_F(SettingsPage, TheMovementKeysChooseAndChangeAndTheChangeIsInForceAtOnce) {
  h.Frame();
  Press('O');
  // North at the top and south at the bottom stay there.
  Press('W');
  EXPECT_EQ(page().Chosen(), 0u);
  ChooseRow(Row("scaling"));
  Press('D');
  EXPECT_EQ(settings().scaling, PresentScaling::Fill);
  EXPECT_EQ(h.host.Scaling(), PresentScaling::Fill) << "the window fills from the next frame";
  Press(KEY_LEFT);
  EXPECT_EQ(h.host.Scaling(), PresentScaling::Whole);
  // The program's own presentation is a window: full screen and back.
  ChooseRow(Row("start"));
  EXPECT_FALSE(h.host.IsFullScreen());
  Press(KEY_RETURN);
  EXPECT_EQ(settings().start, StartScreen::FullScreen);
  EXPECT_TRUE(h.host.IsFullScreen());
  Press('A');
  EXPECT_FALSE(h.host.IsFullScreen());
  ChooseRow(Row("music_volume"));
  Press('A');
  Press('A');
  EXPECT_EQ(h.sound.Volume(), std::make_pair(80, 100));
  ChooseRow(Row("mute"));
  Press('D');
  EXPECT_EQ(h.sound.Volume(), std::make_pair(0, 0));
  EXPECT_EQ(page().Note(), "IN FORCE; SETTINGS.INI NOT WRITTEN") << "this run keeps no settings file";
  // On a key row east and west change nothing: RET asks for a key.
  ChooseRow(SettingRows() + 2);
  const std::string keys = page().Value(SettingRows() + 2, settings());
  Press('D');
  Press('A');
  EXPECT_EQ(page().Value(SettingRows() + 2, settings()), keys);
  EXPECT_FALSE(page().AskingForKey());
  EXPECT_EQ(page().Note(), "<RET> TO CHOOSE A KEY");
  while (page().Chosen() + 1 < page().Rows()) Press('X');
  Press('X');
  EXPECT_EQ(page().Chosen() + 1, page().Rows());

  // hold_stat_roll, then the stat roll: it waits for a key from now on.
  ChooseRow(Row("hold_stat_roll"));
  Press(KEY_RETURN);
  EXPECT_TRUE(h.app.Options().holdStatRoll);
  Press(KEY_ESCAPE);
  Press('S');
  const int32_t strength = h.app.rolledStats[0];
  const uint32_t generator = h.app.Random().State();
  for (int i = 0; i < 400; ++i) h.Frame();
  EXPECT_EQ(h.app.Random().State(), generator) << "ten seconds, no roll";
  EXPECT_EQ(h.app.rolledStats[0], strength);
}

TEST_F(SettingsPage, AChangeIsWrittenIntoThePlayersFileAtOnce) {
  CScratchFolder scratch;
  const std::string path = scratch.path + "/settings.ini";
  const std::string mine = "# my own notes\nscaling = whole   # for now\nvolume = 3\n\n[keys]\nnorth = W\n";
  WriteBytes(path, mine);
  h.app.KeepSettingsIn(path);
  h.Frame();
  Press('O');
  // Full loudness louder: no change, nothing written.
  ChooseRow(Row("music_volume"));
  Press('D');
  EXPECT_EQ(ReadBytes(path), mine);
  ChooseRow(Row("scaling"));
  Press(KEY_RETURN);
  EXPECT_EQ(ReadBytes(path), "# my own notes\nscaling = fill # for now\nvolume = 3\n\n[keys]\nnorth = W\n");
  EXPECT_EQ(page().Note(), "IN FORCE, WRITTEN TO SETTINGS.INI");
  ChooseRow(Row("renderer"));
  EXPECT_EQ(page().Note(), "TAKEN WHEN THE GAME STARTS");
  Press('D');
  EXPECT_EQ(page().Note(), "WRITTEN; TAKEN WHEN THE GAME STARTS");
  std::vector<std::string> problems;
  const Settings back = ParseSettings(ReadBytes(path), problems);
  EXPECT_EQ(back.scaling, PresentScaling::Fill);
  EXPECT_EQ(back.renderer, PresentPath::Accelerated);
  EXPECT_NE(ReadBytes(path).find("# my own notes\n"), std::string::npos);
}

// The keys the player chose: shown on the page as they are in force, and
// they move about the page as the keys they stand for.
TEST_F(SettingsPage, ThePlayersKeysAreShownAndWorkOnThePage) {
  std::vector<std::string> problems;
  h.app.UseSettings(ParseSettings("[keys]\nnorth = I, Up\nsouth = K, Down\nleave_settings = Backspace\n", problems));
  ASSERT_TRUE(problems.empty()) << problems[0];
  h.Frame();
  Press('O');
  ASSERT_EQ(h.app.GetMenuStep(), MENU_SETTINGS);
  size_t north = 0;
  while (page().Label(north) != "NORTH") ++north;
  EXPECT_EQ(page().Value(north, settings()), "I OR UP");
  EXPECT_EQ(page().Value(north + 1, settings()), "K OR DOWN");
  Press('K');
  EXPECT_EQ(page().Chosen(), 1u);
  Press('I');
  EXPECT_EQ(page().Chosen(), 0u);
  Press('X');
  EXPECT_EQ(page().Chosen(), 0u) << "X was south's, and is no more";
  Press('O');
  EXPECT_EQ(h.app.GetMenuStep(), MENU_SETTINGS) << "O was taken away";
  Press(KEY_BACKSPACE);
  EXPECT_EQ(h.app.GetMenuStep(), MENU_TITLE);
}

// A key chosen on the page: RET asks, the key pressed takes the row's first
// key's place, in force at once and written into the player's file; a key
// another row takes there is refused and Esc keeps the keys, both changing
// nothing; Backspace gives the game's own keys back. The arrows move about
// the page whatever north and south are bound to.
TEST_F(SettingsPage, AKeyIsChosenOnThePage) {
  CScratchFolder scratch;
  const std::string path = scratch.path + "/settings.ini";
  const std::string mine = "# my own notes\nmute = false\n\n[keys]\ncast = C   # spells\n\n[later]\nx = 1\n";
  WriteBytes(path, mine);
  h.app.KeepSettingsIn(path);
  h.Frame();
  Press('O');
  const size_t north = SettingRows();
  ASSERT_EQ(page().Label(north), "NORTH");
  ChooseRow(north);
  Press(KEY_RETURN);
  ASSERT_TRUE(page().AskingForKey());
  EXPECT_EQ(page().Note(), "PRESS A KEY FOR NORTH");
  Press('K');
  EXPECT_FALSE(page().AskingForKey());
  EXPECT_EQ(page().Value(north, settings()), "K OR UP");
  EXPECT_EQ(page().Note(), "IN FORCE, WRITTEN TO SETTINGS.INI");
  const std::string written =
      "# my own notes\nmute = false\n\n[keys]\ncast = C   # spells\nnorth = K, Up\n\n[later]\nx = 1\n";
  EXPECT_EQ(ReadBytes(path), written);
  // In force from the next step: K is north on the page too, W nothing.
  Press('K');
  EXPECT_EQ(page().Chosen(), north - 1);
  Press('W');
  EXPECT_EQ(page().Chosen(), north - 1);
  Press(KEY_DOWN);
  ASSERT_EQ(page().Chosen(), north);

  // Refused or kept: the keys, the file and the page's place stay.
  const struct {
    uint32_t key;
    const char* note;
  } kept[] = {
      {'X', "X IS SOUTH'S KEY TOO IN EXPLORING;\nNOT CHANGED"},
      {'S', "S IS STAY'S KEY TOO IN EXPLORING;\nNOT CHANGED"},
      {KEY_UP, "UP IS NORTH'S KEY ALREADY"},
      {KEY_ESCAPE, "NOT CHANGED"},
  };
  for (const auto& k : kept) {
    SCOPED_TRACE(k.note);
    Press(KEY_RETURN);
    ASSERT_TRUE(page().AskingForKey());
    Press(k.key);
    EXPECT_FALSE(page().AskingForKey());
    EXPECT_EQ(page().Note(), k.note);
    EXPECT_EQ(page().Value(north, settings()), "K OR UP");
    EXPECT_EQ(ReadBytes(path), written);
    EXPECT_EQ(h.app.GetMenuStep(), MENU_SETTINGS) << "Esc answered the question, not the page";
  }

  // A choice of the touch screen or a pad has no key to give: kept as Esc.
  Press(KEY_RETURN);
  h.app.WindowProc(&h.host, MSG_CHOSEN_KEY, 'J', 0);
  h.Frame();
  EXPECT_EQ(page().Note(), "NOT CHANGED");
  EXPECT_EQ(page().Value(north, settings()), "K OR UP");

  // A letter of a name is never bound: the menus' end_game cannot take one.
  size_t endGame = north;
  while (page().Label(endGame) != "END GAME") ++endGame;
  ChooseRow(endGame);
  Press(KEY_RETURN);
  Press('A');
  EXPECT_EQ(page().Note(), "A IS TYPED AS ITSELF IN THE NEW NAME;\nNOT CHANGED");
  EXPECT_EQ(ReadBytes(path), written);

  // Bound away from north and south, the arrows still move about the page.
  ChooseRow(north + 1);
  Press(KEY_RETURN);
  Press('J');
  EXPECT_EQ(page().Value(north + 1, settings()), "J OR DOWN");
  std::vector<std::string> problems;
  h.app.UseSettings(ParseSettings("[keys]\nnorth = K\nsouth = J\n", problems));
  ASSERT_TRUE(problems.empty()) << problems[0];
  Press(KEY_UP);
  EXPECT_EQ(page().Chosen(), north);
  Press(KEY_DOWN);
  EXPECT_EQ(page().Chosen(), north + 1);

  // Back to the game's own keys; the file's lines say so.
  Press(KEY_RETURN);
  Press(KEY_BACKSPACE);
  EXPECT_EQ(page().Value(north + 1, settings()), "X OR DOWN");
  Press(KEY_RETURN);
  Press(KEY_BACKSPACE);
  EXPECT_EQ(page().Note(), "SOUTH HAS THE GAME'S OWN KEYS");
  EXPECT_NE(ReadBytes(path).find("south = X, Down\n"), std::string::npos);
  EXPECT_TRUE(ParseSettings(ReadBytes(path), problems).keys.Changed(KeyCommand::North));
  EXPECT_FALSE(ParseSettings(ReadBytes(path), problems).keys.Changed(KeyCommand::South));
  EXPECT_NE(ReadBytes(path).find("# my own notes\nmute = false\n"), std::string::npos);
  EXPECT_NE(ReadBytes(path).find("\n[later]\nx = 1\n"), std::string::npos);
}

// save_on_close turned on at the title is the next game's: a close in quiet
// play saves the hero and ends.
TEST_F(SettingsPage, SaveOnCloseTurnedOnHereSavesTheNextHero) {
  h.Frame();
  Press('O');
  ChooseRow(Row("save_on_close"));
  Press(KEY_RETURN);
  ChooseRow(Row("patient"));
  Press(KEY_RETURN);
  Press(KEY_ESCAPE);
  h.NewCharacter("ODO");
  h.game().ResetView();
  h.Frame();
  ASSERT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  h.app.WindowProc(&h.host, MSG_SYSCOMMAND, SC_CLOSE, 0);
  h.app.HandOverKeys();
  EXPECT_FALSE(h.Quit()) << "the hero is saved first";
  h.Frame();
  EXPECT_TRUE(h.Quit());
  EXPECT_TRUE(files::IsFile(h.save + "/ODO.svg"));
}

}  // namespace
