// The gamepad's choices: a press moves through the open question's answers
// or picks one, giving exactly that answer's key; with nothing asked the
// buttons are commands. And a whole game by pad alone, headless: a hero
// rolled and named on the letter grid, a question answered by a choice, a
// save with Start.

#include "flow/pad_choices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flow/game_harness.h"
#include "rules/prompt_state.h"

namespace {

AnswerSet Asked(Question question, bool inFight = true) {
  QuestionState state;
  state.question = question;
  state.inFight = inFight;
  return AnswersOf(state);
}

TEST(PadChoices, PressesMoveThroughTheAnswersAndGiveTheirKeys) {
  const struct {
    const char* what;
    AnswerSet answers;
    std::vector<PadButton> presses;
    uint32_t key;  // what the last press gives
    int selected;  // the choice lit afterwards
  } cases[] = {
      {"first choice", Asked(Question::Title), {PadButton::A}, 'S', 0},
      {"down to the second", Asked(Question::Title), {PadButton::Down, PadButton::A}, 'R', 1},
      {"round from the first", Asked(Question::FightMenu), {PadButton::Up, PadButton::A}, 'W', 3},
      {"right moves on", Asked(Question::Throne), {PadButton::Right, PadButton::Right, PadButton::A}, 'R', 2},
      {"a move gives no key", Asked(Question::Treasure), {PadButton::Down}, 0, 1},
      {"any other key", Asked(Question::Treasure), {PadButton::Down, PadButton::A}, KEY_SPACE, 1},
      {"X casts at the fight menu", Asked(Question::FightMenu), {PadButton::X}, 'C', 0},
      {"Start saves at the inn", Asked(Question::Inn), {PadButton::Start}, KEY_F1, 0},
      {"Y means nothing at a pit", Asked(Question::Pit), {PadButton::Y}, 0, 0},
      {"Back on a menu is Esc", Asked(Question::TryAgain), {PadButton::Back}, KEY_ESCAPE, 0},
      {"Back in a question of play is nothing", Asked(Question::QuitConfirm), {PadButton::Back}, 0, 0},
      {"the d-pad gives a spell's direction", Asked(Question::SpellDirection), {PadButton::Left}, 'A', 0},
      {"A picks no direction", Asked(Question::SpellDirection), {PadButton::A}, 0, 0},
      // The letter grid, three a row: A B C / D E F / ...
      {"a letter", Asked(Question::NewName), {PadButton::Down, PadButton::Right, PadButton::A}, 'E', 4},
      {"round the row", Asked(Question::NewName), {PadButton::Left, PadButton::A}, 'C', 2},
      {"up to the last row", Asked(Question::NewName), {PadButton::Up, PadButton::A}, KEY_BACKSPACE, 36},
      {"the digits after the letters", Asked(Question::NewName), {PadButton::Up, PadButton::Up, PadButton::A}, '7', 33},
      {"B takes one back", Asked(Question::NewName), {PadButton::B}, KEY_BACKSPACE, 0},
      {"Start ends the name", Asked(Question::OldName), {PadButton::Start}, KEY_RETURN, 0},
      {"the keypad", Asked(Question::AltarGold), {PadButton::Down, PadButton::Down, PadButton::Right, PadButton::A},
       '8', 7},
      {"the keypad's OK", Asked(Question::CubeNumber), {PadButton::Up, PadButton::Left, PadButton::A}, KEY_RETURN, 11},
      // Nothing asked: commands.
      {"a step", AnswerSet{}, {PadButton::Up}, 'W', 0},
      {"a stay", AnswerSet{}, {PadButton::A}, 'S', 0},
      {"the strength potion", AnswerSet{}, {PadButton::RightTrigger}, KEY_F4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPadChoices pad;
    pad.Offer(c.answers);
    uint32_t key = 0;
    for (const PadButton b : c.presses) key = pad.Press(b);
    EXPECT_EQ(key, c.key) << KeyName(key);
    EXPECT_EQ(pad.Selected(), c.selected);
  }
}

TEST(PadChoices, ANewQuestionStartsAtItsFirstChoice) {
  CPadChoices pad;
  pad.Offer(Asked(Question::Throne));
  pad.Press(PadButton::Down);
  pad.Offer(Asked(Question::Throne));  // the same question: stays
  EXPECT_EQ(pad.Selected(), 1);
  pad.Offer(Asked(Question::Box));
  EXPECT_EQ(pad.Selected(), 0);
  EXPECT_TRUE(pad.NeedsDrawing());
}

// A chosen key (a pad's, the touch screen's) is the game's own: no binding
// moves it, where a pressed key is the player's.
TEST(PadChoices, AChosenKeyPassesTheBindings) {
  GameHarness h(9);
  Settings settings;
  settings.keys.Bind(KeyCommand::Start, BoundKeys{{'N'}});
  h.app.UseSettings(settings);
  h.Frame();  // the title
  h.app.OnKeyDown('N', KeyList{});
  h.app.HandOverKeys();
  EXPECT_EQ(h.app.LastKey(), uint32_t('S'));
  h.app.WindowProc(&h.host, MSG_CHOSEN_KEY, 'N', 0);
  h.app.HandOverKeys();
  EXPECT_EQ(h.app.LastKey(), uint32_t('N'));
}

// The game, by pad alone.
class CPadPlayer {
 public:
  explicit CPadPlayer(GameHarness& harness) : h(harness) {
    h.app.WindowProc(&h.host, MSG_PAD_COUNT, 1, 1);
  }
  void Press(PadButton button) {
    h.app.WindowProc(&h.host, MSG_PAD_BUTTON, uint64_t(button), 1);
    h.app.HandOverKeys();
    h.Frame();
  }
  // Moves the grid's choice to `label` and types it.
  void Type(const std::string& label) {
    const AnswerSet& answers = h.app.PadChoices().Answers();
    int target = -1;
    for (int i = 0; i < answers.count; ++i) {
      if (label == answers.answers[i].label) target = i;
    }
    ASSERT_GE(target, 0) << label;
    while (h.app.PadChoices().Selected() / 3 < target / 3) Press(PadButton::Down);
    while (h.app.PadChoices().Selected() / 3 > target / 3) Press(PadButton::Up);
    while (h.app.PadChoices().Selected() % 3 < target % 3) Press(PadButton::Right);
    while (h.app.PadChoices().Selected() % 3 > target % 3) Press(PadButton::Left);
    Press(PadButton::A);
  }
  GameHarness& h;
};

TEST(PadChoices, AGameByPadAlone) {
  GameHarness h(9);
  h.app.FixSeed(17);  // the seed of the end-to-end test: a quiet first cell
  CPadPlayer pad(h);
  h.Frame();
  ASSERT_TRUE(h.app.PadPanelShown());
  ASSERT_EQ(h.app.PadChoices().Answers().question, Question::Title);
  pad.Press(PadButton::A);  // START
  ASSERT_EQ(h.app.GetMenuStep(), MENU_STAT_ROLL);
  pad.Press(PadButton::A);  // USE STATS
  ASSERT_EQ(h.app.GetMenuStep(), MENU_NEW_NAME);
  for (const char* letter : {"P", "A", "D", "1"}) pad.Type(letter);
  EXPECT_EQ(h.app.nameEntry, "PAD1");
  pad.Press(PadButton::Start);  // OK
  ASSERT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  EXPECT_STREQ(h.ch().name, "PAD1");
  h.FramesUntil([&] { return h.Message(1) == "->"; });

  // A step north, the help picture and its answer.
  pad.Press(PadButton::Up);
  EXPECT_EQ(h.ch().posY, 12);
  pad.Press(PadButton::Y);
  ASSERT_EQ(h.game().PromptState(), PS_HELP);
  EXPECT_EQ(h.app.PadChoices().Answers().question, Question::Help);
  pad.Press(PadButton::A);  // CONTINUE
  EXPECT_EQ(h.game().PromptState(), PS_NONE);

  // Start saves: the question's first choice is YES.
  pad.Press(PadButton::Start);
  ASSERT_EQ(h.game().PromptState(), PS_SAVE_CONFIRM);
  ASSERT_EQ(h.app.PadChoices().Answers().question, Question::SaveConfirm);
  pad.Press(PadButton::A);
  EXPECT_EQ(h.app.GetMenuStep(), MENU_TITLE);
  EXPECT_TRUE(std::filesystem::exists(h.save + "/PAD1.svg"));

  // The pad goes: so does its panel.
  h.app.WindowProc(&h.host, MSG_PAD_COUNT, 0, 1);
  h.Frame();
  EXPECT_FALSE(h.app.PadPanelShown());
}

}  // namespace
