// The answers table against the game itself: every menu step and prompt
// state names its question, the question offers the answers the game takes,
// in the order its text names them, and each answer's key, pressed, does
// what that answer says.

#include "shell/answers.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "flow/game_harness.h"
#include "rules/prompt_state.h"
#include "play/test_view.h"

namespace {

// A game, and every message line it has shown in a pause (an answer's
// words are held for a moment, then the window clears to "->").
struct Watched {
  // The callback holds `this`, so a Watched has to stay where it was built; a copy or a move would
  // leave it writing to the old object. It runs inside a pause, the one time when words that are
  // cleared again before the frame ends can still be read.
  Watched() {
    h.clock.duringPause = [this] {
      Note();
      return false;
    };
  }
  // The line break after each message line keeps a search from matching text that runs over from
  // one line into the next. The same line may be added many times, which does no harm, as the text
  // is only searched.
  void Note() {
    for (int line = 1; line <= 5; ++line) seen += h.Message(line) + "\n";
  }
  // Built with the same 5 as the `asked` game of the table test, so the answers are read from one
  // game and tried in others made alike.
  GameHarness h{5};
  // Grows through the whole run; the table test empties it after `reach`, so that what it holds
  // was shown after the key.
  std::string seen;
};

using Check = std::function<bool(GameHarness&)>;

// What an answer is seen to do. Shows: in the window now, or held in a
// pause since the key.
std::string* seenLines = nullptr;
// Matches a part of a line, so "ANS SAVED" is found within a longer message. The window is looked
// at first; the lines held in pauses count only while `seenLines` points to a run's record, and
// with null the window alone decides.
Check Shows(const std::string& text) {
  return [text](GameHarness& h) {
    for (int line = 1; line <= 5; ++line) {
      if (h.Message(line).find(text) != std::string::npos) return true;
    }
    return seenLines != nullptr && seenLines->find(text) != std::string::npos;
  };
}
Check PromptIs(int32_t state) {
  return [state](GameHarness& h) { return h.game().PromptState() == state; };
}
// The phase is asked as well, so a step number read outside the menu does not pass for the menu
// being there.
Check StepIs(uint32_t step) {
  return [step](GameHarness& h) { return h.app.GetFlowPhase() == PHASE_MENU && h.app.GetMenuStep() == step; };
}
// The two checks are captured by value: the rows build them from temporaries that are gone by the
// time the result is called.
Check Both(Check a, Check b) {
  return [a, b](GameHarness& h) { return a(h) && b(h); };
}
Check Either(Check a, Check b) {
  return [a, b](GameHarness& h) { return a(h) || b(h); };
}

// Play with a fresh hero, nothing asked, the cell drawn.
void InPlay(GameHarness& h) {
  // Leaves posX and posY as the new character has them. The spell direction row counts on that:
  // its 12, 14, 24 and 26 are one step each way from x 25, y 13.
  h.NewCharacter("ANS");
  h.game().ResetView();
  // A level with room both ways: the rows for stairs and pit expect 1 after going up and 3 after
  // going down, and 2 where the hero stays.
  h.ch().posZ = 2;
  h.ch().gold = 500;
  // Drawn only after posZ is set, so the view belongs to the cell the hero now stands in.
  h.view().DrawView(0, h.ch().posX, h.ch().posY, h.ch().posZ);
  h.Frame();
}
// Gives a `reach` step that puts the game into a prompt state by hand instead of walking to it.
// `more` runs after InPlay, which would overwrite its changes to the hero, and before the state is
// set, so the state asked for is the one that stands. No frame is run afterwards: the test reads
// the question first.
std::function<void(GameHarness&)> Asking(int32_t state, std::function<void(GameHarness&)> more = nullptr) {
  return [state, more](GameHarness& h) {
    InPlay(h);
    if (more) more(h);
    Inside(h.game()).prompt.state = state;
  };
}
// Passed as `more` where a fight is needed. It is all that separates the two spell level rows:
// with it BACK leads to the fight menu, without it to no prompt.
void Monster(GameHarness& h) {
  Inside(h.game()).monster.type = 0;
  Inside(h.game()).monster.level = 1;
  Inside(h.game()).monster.hitPoints = 50;
}

// One question and how to get there. `reach` runs once to read the answers and once more for each
// answer, each time on another game, so it may depend on nothing but the harness it is given.
struct Row {
  const char* what;
  std::function<void(GameHarness&)> reach;
  Question question;
  std::vector<std::pair<std::string, Check>> answers;  // label, what it does
};

// The answers stand in the order the game must offer them, as the test compares the whole list. A
// question may have several rows when its answers or their effects depend on the game's state, as
// for stairs and spells. In the row of a spell cast the hero starts with 9 units, so `Cast` looks
// for 9 - 1 = 8.
std::vector<Row> Rows() {
  // A spell of the first level costs one unit.
  const Check Cast = [](GameHarness& h) { return h.ch().spellUnits == 8; };
  return {
      {"title", [](GameHarness& h) { h.Frame(); }, Question::Title,
       {{"START", StepIs(MENU_STAT_ROLL)}, {"READ", StepIs(MENU_OLD_NAME)}, {"SETTINGS", StepIs(MENU_SETTINGS)}}},
      {"settings page",
       [](GameHarness& h) {
         // The title has to be up before its key can open the page, so a frame comes first; the
         // frame after the key carries it out.
         h.Frame();
         h.Key('O');
         h.Frame();
       },
       Question::Settings,
       {{"UP", Both(StepIs(MENU_SETTINGS), [](GameHarness& h) { return h.app.SettingsPage().Chosen() == 0; })},
        {"DOWN", [](GameHarness& h) { return h.app.SettingsPage().Chosen() == 1; }},
        {"LESS", [](GameHarness& h) { return h.app.SettingsInForce().start == StartScreen::Windowed; }},
        {"MORE", [](GameHarness& h) { return h.app.SettingsInForce().start == StartScreen::FullScreen; }},
        {"CHANGE", [](GameHarness& h) { return h.app.SettingsInForce().start == StartScreen::FullScreen; }},
        {"BACK", StepIs(MENU_TITLE)}}},
      {"stat roll",
       [](GameHarness& h) {
         h.Frame();
         h.Key('S');
         h.Frame();
       },
       Question::StatRoll,
       {{"USE STATS", StepIs(MENU_NEW_NAME)},
        // Rolled again: the stat screen stays, its timer from nothing.
        {"ROLL AGAIN", [](GameHarness& h) { return h.app.GetMenuStep() == MENU_STAT_ROLL && h.app.rollTimer == 0; }}}},
      {"try again",
       [](GameHarness& h) {
         // The hero has no hit points left before CheckDeath is called, and the question comes
         // only some frames later, so frames run until the menu step is reached rather than for a
         // fixed number.
         InPlay(h);
         h.ch().hitPoints = 0;
         h.game().CheckDeath("YOU DIED...", false, DeathCause::Monster);
         h.FramesUntil([&] { return h.app.GetMenuStep() == MENU_TRY_AGAIN; });
       },
       Question::TryAgain, {{"YES", StepIs(MENU_TITLE)}, {"NO", [](GameHarness& h) { return h.Quit(); }}}},
      {"pit", Asking(PS_PIT), Question::Pit,
       {{"YES", Both(Shows("YES"), [](GameHarness& h) { return h.ch().posZ == 3; })}, {"NO", Shows("NO")}}},
      {"stairway",
       Asking(PS_STAIRS,
              [](GameHarness& h) {
                // These flags decide which ways are offered: both set give UP, DOWN and STAY,
                // while the next row sets only the one for down and expects no UP.
                Inside(h.game()).found.stairsUpOffered = 1;
                Inside(h.game()).found.stairsDownOffered = 1;
              }),
       Question::Stairs,
       {{"UP", [](GameHarness& h) { return h.ch().posZ == 1; }},
        {"DOWN", [](GameHarness& h) { return h.ch().posZ == 3; }},
        {"STAY", Both(Shows("STAY"), [](GameHarness& h) { return h.ch().posZ == 2; })}}},
      {"stairway down only", Asking(PS_STAIRS, [](GameHarness& h) { Inside(h.game()).found.stairsDownOffered = 1; }),
       Question::Stairs,
       {{"DOWN", [](GameHarness& h) { return h.ch().posZ == 3; }}, {"STAY", Shows("STAY")}}},
      {"altar", Asking(PS_ALTAR), Question::Altar,
       {{"WORSHIP", PromptIs(PS_ALTAR_DONATE)}, {"IGNORE", Shows("IGNORE")}}},
      {"altar donation", Asking(PS_ALTAR_DONATE), Question::AltarDonate,
       {{"DONATE", PromptIs(PS_ALTAR_GOLD)}, {"NO", Shows("NO")}}},
      {"fountain", Asking(PS_FOUNTAIN), Question::Fountain,
       {{"DRINK", [](GameHarness& h) { return h.game().PromptState() != PS_FOUNTAIN && !h.Message(1).empty(); }},
        {"NO", Shows("NO")}}},
      {"gray cube", Asking(PS_CUBE), Question::Cube,
       {{"WALK IN", Either(PromptIs(PS_CUBE_NUMBER), Shows("RET"))},
        {"NO", Both(PromptIs(PS_NONE), [](GameHarness& h) { return h.ch().posZ == 2; })}}},
      {"throne", Asking(PS_THRONE), Question::Throne,
       {{"PRY", Shows("PRY")}, {"SIT", Shows("SIT")}, {"READ", Shows("READ")}, {"IGNORE", Shows("IGNORE")}}},
      {"box", Asking(PS_BOX), Question::Box, {{"PUSH", PromptIs(PS_BOX_BUTTON)}, {"IGNORE", Shows("IGNORE")}}},
      {"box buttons", Asking(PS_BOX_BUTTON), Question::BoxButton,
       {{"RED", Shows("RED")},
        {"GREEN", Shows("GREEN")},
        {"YELLOW", Shows("YELLOW")},
        {"BLUE", Shows("BLUE")},
        {"STOP", Shows("STOP")}}},
      {"treasure", Asking(PS_TREASURE), Question::Treasure,
       {{"PICK IT UP", Shows("SNARFED IT")}, {"LEAVE IT", Shows("LEAVE IT")}}},
      {"chest", Asking(PS_CHEST), Question::Chest, {{"OPEN IT", Shows("OPEN IT")}, {"IGNORE IT", Shows("IGNORE IT")}}},
      {"item", Asking(PS_ITEM), Question::Item, {{"PICK IT UP", Shows("TAKE IT")}, {"LEAVE IT", Shows("LEAVE IT")}}},
      {"monster unnoticed",
       Asking(PS_APPROACH,
              [](GameHarness& h) {
                // The pending fields, not those Monster() fills: this monster has not been met
                // yet, and the answer decides whether it will be.
                Inside(h.game()).monster.pendingType = 0;
                Inside(h.game()).monster.pendingLevel = 1;
              }),
       Question::Approach, {{"APPROACH", Shows("APPROACH")}, {"LEAVE", Shows("LEAVE")}}},
      {"fight menu", Asking(PS_FIGHT_MENU, Monster), Question::FightMenu,
       {{"FIGHT", Shows("FIGHT")},
        {"CAST", PromptIs(PS_SPELL_LEVEL)},
        {"EVADE", Shows("EVADE")},
        {"WAIT", Shows("WAIT")}}},
      {"inn", Asking(PS_INN, [](GameHarness& h) { h.ch().posZ = 0; }), Question::Inn,
       {{"TO DUNGEON", Both(Shows("REENTER"), [](GameHarness& h) { return h.ch().posZ == 1; })},
        {"SAVE", Shows("ANS SAVED")}}},
      {"spell level, exploring", Asking(PS_SPELL_LEVEL), Question::SpellLevel,
       {{"1", PromptIs(PS_SPELL_NUMBER)}, {"BACK", Both(Shows("YOU DON'T HAVE THAT LEVEL SPELLS!"), PromptIs(PS_NONE))}}},
      {"spell level, fighting", Asking(PS_SPELL_LEVEL, Monster), Question::SpellLevel,
       {{"1", PromptIs(PS_SPELL_NUMBER)}, {"BACK", Both(PromptIs(PS_FIGHT_MENU), Shows("fIGHT"))}}},
      {"spell number",
       Asking(PS_SPELL_NUMBER,
              [](GameHarness& h) {
                // The spell level is normally picked in the prompt before this one, which is
                // skipped here, so it is filled in by hand.
                Inside(h.game()).prompt.spellLevel = 1;
                h.ch().spellUnits = 0;  // not enough: the cast is given up, whichever the number
              }),
       Question::SpellNumber,
       {{"1", Shows("YOU DON'T HAVE ENOUGH SPELL UNITS!")},
        {"2", Shows("YOU DON'T HAVE ENOUGH SPELL UNITS!")},
        {"3", Shows("YOU DON'T HAVE ENOUGH SPELL UNITS!")},
        {"4", Shows("YOU DON'T HAVE ENOUGH SPELL UNITS!")},
        {"5", Shows("YOU DON'T HAVE ENOUGH SPELL UNITS!")},
        {"6", Shows("YOU DON'T HAVE ENOUGH SPELL UNITS!")},
        {"LIST", PromptIs(PS_SPELL_LIST)},
        {"BACK", PromptIs(PS_NONE)}}},
      {"a spell cast", Asking(PS_SPELL_NUMBER, [](GameHarness& h) { h.ch().spellUnits = 9; }), Question::SpellNumber,
       {{"1", Cast}, {"2", Cast}, {"3", Cast}, {"4", Cast}, {"5", Cast}, {"6", Cast},
        {"LIST", PromptIs(PS_SPELL_LIST)},
        {"BACK", PromptIs(PS_NONE)}}},
      {"spell list", Asking(PS_SPELL_LIST), Question::SpellList,
       {{"CONTINUE", Both(PromptIs(PS_SPELL_NUMBER), Shows("SPELL( = TO LIST):"))}}},
      {"monster asleep", Asking(PS_MONSTER_SLEEPING, Monster), Question::Hold,
       {{"KILL", Either(Shows("IT DIED..."), Shows("IT WOKE UP!!"))}, {"LET GO", Shows("IT WOKE UP!!")}}},
      {"monster held", Asking(PS_MONSTER_HELD, Monster), Question::Hold,
       {{"KILL", Either(Shows("IT DIED..."), Shows("IT BROKE FREE!!"))}, {"LET GO", Shows("IT BROKE FREE!!")}}},
      {"spell direction", Asking(PS_SPELL_DIRECTION), Question::SpellDirection,
       {{"NORTH", [](GameHarness& h) { return h.ch().posY == 12; }},
        {"SOUTH", [](GameHarness& h) { return h.ch().posY == 14; }},
        {"WEST", [](GameHarness& h) { return h.ch().posX == 24; }},
        {"EAST", [](GameHarness& h) { return h.ch().posX == 26; }}}},
      {"teleport offsets", Asking(PS_TELEPORT_NORTH), Question::TeleportOffset,
       {{"+1", [](GameHarness& h) { return Inside(h.game()).prompt.teleportNorth == 1; }},
        {"-1", [](GameHarness& h) { return Inside(h.game()).prompt.teleportNorth == -1; }},
        {"OK", PromptIs(PS_TELEPORT_EAST)}}},
      {"quit", Asking(PS_QUIT_CONFIRM), Question::QuitConfirm,
       {{"YES", StepIs(MENU_DEATH)}, {"NO", Both(Shows("NO"), PromptIs(PS_NONE))}}},
      {"save", Asking(PS_SAVE_CONFIRM), Question::SaveConfirm,
       {{"YES", StepIs(MENU_TITLE)}, {"NO", Both(Shows("NO"), PromptIs(PS_NONE))}}},
      {"help", Asking(PS_HELP, [](GameHarness& h) { h.view().ShowHelpScreen(); }), Question::Help,
       {{"CONTINUE", PromptIs(PS_NONE)}}},
  };
}

// As a plain list of words, a missing, extra or misplaced answer shows in one comparison, with
// both lists printed.
std::vector<std::string> Labels(const AnswerSet& set) {
  std::vector<std::string> labels;
  for (const Answer& a : set) labels.push_back(a.label);
  return labels;
}

// For each row one game is brought to the question to compare its answers with the table; then
// every answer gets a game of its own, where its key is pressed and its check is run. An ASSERT
// that fails ends the whole test, so later rows and the count at the end are then not reached.
TEST(AnswersTable, EachQuestionOffersWhatTheGameTakesAndEachChoiceDoesIt) {
  std::set<Question> seen;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    GameHarness asked(5);
    row.reach(asked);
    // Taken before any frame runs, while the state that `reach` set is still untouched.
    const AnswerSet offered = AnswersOf(asked.app.OpenQuestion());
    ASSERT_EQ(offered.question, row.question);
    // Noted only once the question has proved to be the row's own, so a wrong one cannot count as
    // covered.
    seen.insert(row.question);
    std::vector<std::string> expected;
    for (const auto& answer : row.answers) expected.push_back(answer.first);
    // Must stop the test on a difference: the loop below uses the row's index on `offered.answers`
    // and relies on both having the same length.
    ASSERT_EQ(Labels(offered), expected);
    // The host is told at the end of a frame step.
    asked.Frame();
    // The frame may itself have moved the game on to something else; the host's answers are
    // compared only while the same question is open.
    if (asked.app.OpenQuestion().question == row.question) {
      EXPECT_TRUE(asked.host.Offered() == offered);
    }

    // Begun anew for each row: a key may serve in many questions, but only once within one.
    std::set<uint32_t> keys;
    for (size_t i = 0; i < row.answers.size(); ++i) {
      SCOPED_TRACE(row.answers[i].first);
      const Answer& answer = offered.answers[i];
      EXPECT_TRUE(keys.insert(answer.key).second) << "a key twice";
      // "ROLL AGAIN", "PICK IT UP" and "TO DUNGEON" use the full 10 characters.
      EXPECT_LE(std::string(answer.label).size(), 10u);
      // An answer without a binding has a fixed key. For a bound one the key offered is the first
      // of the binding's keys.
      if (answer.binding != nullptr) {
        EXPECT_EQ(answer.key, answer.binding->keys[0]);
      }
      // A new game for each answer, since the key changes the hero, the prompt or the menu step,
      // and the next answer must start from the question again.
      Watched run;
      row.reach(run.h);
      // Drops what was shown on the way to the question, so that a word from before the key is not
      // taken for its effect.
      run.seen.clear();
      run.h.Key(answer.key);
      run.h.Frame();
      seenLines = &run.seen;
      // EXPECT and not ASSERT: a failure must still reach the next line, or `seenLines` would go
      // on pointing to the record of a run that is gone.
      EXPECT_TRUE(row.answers[i].second(run.h));
      seenLines = nullptr;
    }
  }
  // Every question has its row above.
  for (int q = 1; q < kQuestions; ++q) {
    if (Question(q) == Question::NewName || Question(q) == Question::OldName ||
        Question(q) == Question::AltarGold || Question(q) == Question::CubeNumber)
      continue;  // the entries below
    // `seen` is a set, so a question with two rows, such as Stairs or Hold, still counts as 1; a
    // question added to the game without a row gives 0 and fails here.
    EXPECT_EQ(seen.count(Question(q)), 1u) << "question " << q << " has no row";
  }
}

// The entries: a name's letter grid and a number's keypad, each key as
// the entry takes it.
TEST(AnswersTable, EntriesTypeWhatTheirKeysSay) {
  // `typed` reads the text entered so far from where that entry keeps it: the app for names, the
  // prompt for numbers. `keys` is how many answers must be offered: 12 for ten digits, backspace
  // and return, 38 with the 26 letters as well.
  struct Entry {
    const char* what;
    std::function<void(GameHarness&)> reach;
    Question question;
    std::function<std::string(GameHarness&)> typed;
    size_t keys;
  };
  const Entry entries[] = {
      {"new name", [](GameHarness& h) { h.ToNameEntry(); }, Question::NewName,
       [](GameHarness& h) { return h.app.nameEntry; }, 38},
      {"old name",
       [](GameHarness& h) {
         h.Frame();
         h.Key('R');
         h.Frame();
       },
       Question::OldName, [](GameHarness& h) { return h.app.nameEntry; }, 38},
      {"altar gold", Asking(PS_ALTAR_GOLD), Question::AltarGold,
       [](GameHarness& h) { return Inside(h.game()).prompt.goldEntry; }, 12},
      {"cube level", Asking(PS_CUBE_NUMBER), Question::CubeNumber,
       [](GameHarness& h) { return Inside(h.game()).prompt.cubeEntry; }, 12},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.what);
    GameHarness h(5);
    e.reach(h);
    const AnswerSet offered = AnswersOf(h.app.OpenQuestion());
    ASSERT_EQ(offered.question, e.question);
    // Has to stop the test on a difference, as the last answer is later taken by `count - 1`.
    ASSERT_EQ(offered.count, e.keys);
    EXPECT_EQ(offered.form, e.keys == 38 ? AnswerForm::Name : AnswerForm::Number);
    for (const Answer& a : offered) {
      SCOPED_TRACE(a.label);
      EXPECT_EQ(a.binding, nullptr);  // never bound
      // Return would end the entry, and the keys after it would have nowhere to go: one game
      // serves the whole loop.
      if (a.key == KEY_RETURN) continue;  // below
      if (a.key == KEY_BACKSPACE) {
        // Backspace needs something to take back. A digit will do for both forms, as names and
        // numbers accept it.
        h.Key('1');
        h.Frame();
        h.Key(a.key);
        h.Frame();
        EXPECT_EQ(e.typed(h), "");
        continue;
      }
      // A digit or a letter: typed as it is labelled, then taken back.
      h.Key(a.key);
      h.Frame();
      EXPECT_EQ(e.typed(h), a.label);
      // Each round must leave the entry empty. Otherwise the second key would be compared with two
      // characters: after "A", the key "B" would read "AB".
      h.Key(KEY_BACKSPACE);
      h.Frame();
    }
    // OK ends the entry.
    h.Key('4');
    h.Frame();
    // Relies on the key that ends the entry being the last one offered, in both forms.
    h.Key(offered.answers[offered.count - 1].key);
    h.Frame();
    // Asks only that this question is over; where the game goes from here depends on the entry.
    EXPECT_NE(h.app.OpenQuestion().question, e.question);
  }
}

// Nothing asked: play's commands, the teleport sparkle and a prompt state
// that is never opened take no answers.
TEST(AnswersTable, NothingAskedOffersNothing) {
  GameHarness h(5);
  InPlay(h);
  // The hero stands in the dungeon with no prompt set, so the keys belong to play and not to a
  // question.
  EXPECT_EQ(AnswersOf(h.app.OpenQuestion()).count, 0);
  for (const int32_t never : {0, 1, 3, 12, 35}) {
    Inside(h.game()).prompt.state = never;
    EXPECT_EQ(h.app.OpenQuestion().question, Question::None) << never;
  }
  // Clears the last number tried above, so the sparkle is tested by its phase alone and not by a
  // leftover prompt state.
  Inside(h.game()).prompt.state = PS_NONE;
  h.app.SetFlowPhase(PHASE_TELEPORT);
  EXPECT_EQ(AnswersOf(h.app.OpenQuestion()).count, 0);
}

}  // namespace
