// The menu's level select as shipped: 25 open level buttons over five pages, each showing its number; the
// highlight of the level chosen last; the page arrows at both ends, steps past them refused; the two ways out,
// to a level and through the ball selection, with what they store and report.
#include <filesystem>

#include "actors/LevelRoot.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainMenuGame.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/FileIo.h"
#include "services/Records.h"
#include "services/Replays.h"
#include "tests/FrontendFixture.h"

namespace {

// Tests store prefs and records first, then load the menu, since what the level select shows is
// built from them. After that they act through Tap, which drives a button's operation, or call the
// menu directly where the button refuses. Results are read from scene objects, menu fields and
// stored prefs.
class LevelSelectSceneTest : public FrontendSceneTest {
 protected:
  // A returning player back from the ball selection: the menu opens on the level select.
  MainMenuGame& OpenLevelSelect() {
    // Both values go in before the load because the menu picks its opening panel from them.
    // Without kBallSelected the lobby opens instead, which the last test relies on.
    Consented();
    SetPref(PrefKeys::kBallSelected, 1);
    Load(kMenu);
    // An ASSERT would not compile here, as it returns void from a function that returns a
    // reference.
    EXPECT_TRUE(Shown("/Canvas/LevelSelection"));
    return *MainMenuGame::Instance;
  }
  // Relies on the highlight being the button's child 0. It reads that child's own flag, so a
  // highlight left on within a hidden page still counts.
  static bool Highlighted(const MainMenuGame& menu, int level) {
    return menu.allButtons[level]->transform().GetChild(0)->gameObject().activeSelf();
  }
  // Gives back each lit index rather than the first, so comparing with {3} proves both that level
  // 3 is lit and that the others are not.
  static std::vector<int> HighlightedLevels(const MainMenuGame& menu) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(menu.allButtons.size()); ++i) {
      if (Highlighted(menu, i)) out.push_back(i);
    }
    return out;
  }
  // Works like HighlightedLevels but on the page objects: {0} means the first page is shown and
  // the other four are hidden.
  static std::vector<int> PagesShown(const MainMenuGame& menu) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(menu.allButtonsGameobject.size()); ++i) {
      if (menu.allButtonsGameobject[i]->activeSelf()) out.push_back(i);
    }
    return out;
  }
};

TEST_F(LevelSelectSceneTest, TwentyFiveOpenLevelsOverFivePagesOfFiveEachShowingItsNumber) {
  MainMenuGame& menu = OpenLevelSelect();
  // The sizes are asserted because the loop below indexes up to button 24 and page 4.
  ASSERT_EQ(menu.allButtons.size(), 25u);
  ASSERT_EQ(menu.allButtonsGameobject.size(), 5u);
  ASSERT_TRUE(LevelSelection::Instance);
  EXPECT_EQ(LevelSelection::Instance->AllLevelsButton.size(), 25u);
  for (int level = 0; level < 25; ++level) {
    SCOPED_TRACE(level);
    const rw::Button& button = *menu.allButtons[level];
    EXPECT_TRUE(button.interactable) << "every level is open from the first run";
    // Integer division gives the page: level 4 belongs to page 0, level 5 to page 1, level 24 to
    // page 4.
    EXPECT_EQ(&button.transform().parent()->gameObject(), menu.allButtonsGameobject[level / 5].get());
    EXPECT_EQ(button.transform().GetChild(0)->gameObject().name, "Highlight");
    // Child order matters: highlight first, number second. Indexes start at 0 and labels at 1, so
    // button 0 reads "1".
    EXPECT_EQ(button.transform().GetChild(1)->gameObject().GetComponent<rw::Text>()->text, std::to_string(level + 1));
    // The click passes the index from 0, not the number on the label.
    const rw::Json index = level;
    EXPECT_TRUE(button.CallsOperation("OnLevelClick", &index));
  }
  EXPECT_EQ(PagesShown(menu), std::vector<int>{0});
  EXPECT_TRUE(HighlightedLevels(menu).empty());
  EXPECT_FALSE(menu.SelectButton->interactable) << "a level is chosen first";
}

TEST_F(LevelSelectSceneTest, ACardShowsTheBestMedalInItsColourAndTheGemsBesideTheBestTime) {
  // Limits run bronze, silver, gold. 45 is within 48 but not 40, so it earns silver; 70 and 75
  // miss even 60.
  const MedalTimes times{{60, 48, 40}};
  Records::Submit(1, 45, 0, 0b001, times);  // silver
  // Time and gems are kept apart: the slower run leaves 0:45.00 in place, while its mask joins the
  // first, 0b001 | 0b100 = 0b101, giving 2/3.
  Records::Submit(1, 70, 0, 0b100, times);  // slower, no medal, another gem
  Records::Submit(3, 75, 1, 0, times);      // finished without a medal or a gem
  OpenLevelSelect();
  // Records and object names count levels from 1, so Level01 here is button index 0 in the other
  // tests.
  const std::string page = "/Canvas/LevelSelection/Page1/";
  const auto text = [&](const std::string& path) { return Find(page + path).GetComponent<rw::Text>()->text; };
  EXPECT_EQ(text("Level01/Best"), "0:45.00");
  EXPECT_TRUE(Shown(page + "Level01/Medal"));
  EXPECT_EQ(text("Level01/Medal/Letter"), "S");
  EXPECT_EQ(Find(page + "Level01/Medal").GetComponent<rw::Image>()->color, MedalColour(Medal::Silver));
  EXPECT_EQ(text("Level01/Gems"), "2/3");
  EXPECT_FALSE(Shown(page + "Level03/Medal"));
  // A finished level without gems reads "0/3", while one never finished shows an empty text.
  EXPECT_EQ(text("Level03/Gems"), "0/3");
  EXPECT_FALSE(Shown(page + "Level02/Medal")) << "never finished: nothing";
  EXPECT_EQ(text("Level02/Gems"), "");
}

// A best time kept before the level had medal times (an older records file) shows the medal it earns now.
TEST_F(LevelSelectSceneTest, ABestTimeKeptWithoutAMedalShowsTheMedalItEarnsByTheLevelsTimesNow) {
  // The gold time is read from the level's own file, so the test holds whatever limits that file
  // sets.
  const std::filesystem::path file = std::filesystem::path(ROLLWAY_CONTENT_DIR) / LevelFileOf(1);
  const LevelRoot::FileMedals level1 = LevelRoot::MedalTimesInFile(rw::ReadInputFile(file).text, file.string());
  ASSERT_TRUE(level1.times) << file << " " << level1.problem;
  Records::Submit(1, level1.times->gold(), 0);
  // Makes sure the record itself holds no medal; otherwise the "G" below could come from there
  // instead of from the level's times. Submitting exactly the gold time also shows that the limit
  // is inclusive.
  ASSERT_EQ(Records::Of(1)->bestMedal, Medal::None);
  OpenLevelSelect();
  const std::string card = "/Canvas/LevelSelection/Page1/Level01/";
  EXPECT_TRUE(Shown(card + "Medal"));
  EXPECT_EQ(Find(card + "Medal/Letter").GetComponent<rw::Text>()->text, "G");
}

// The level chosen tells what each of its medals asks for, read from its file, and the gems brought so far.
TEST_F(LevelSelectSceneTest, TheLevelChosenShowsItsMedalTimesAndItsGems) {
  // The lambda returns a value, so it can only use EXPECT. value_or then keeps a failed read from
  // dereferencing an empty optional.
  const auto goals = [](int level) {
    const std::filesystem::path file = std::filesystem::path(ROLLWAY_CONTENT_DIR) / LevelFileOf(level);
    const LevelRoot::FileMedals read = LevelRoot::MedalTimesInFile(rw::ReadInputFile(file).text, file.string());
    EXPECT_TRUE(read.times) << file << " " << read.problem;
    return read.times.value_or(MedalTimes{});
  };
  const MedalTimes level1 = goals(1);
  const MedalTimes level2 = goals(2);
  // Five seconds over bronze finishes the level without a medal, yet the two bits of 0b101 must
  // still count as gems.
  Records::Submit(1, level1.bronze() + 5, 2, 0b101, level1);
  MainMenuGame& menu = OpenLevelSelect();
  ASSERT_TRUE(menu.levelGoals);
  EXPECT_EQ(menu.levelGoals->text, "") << "nothing chosen yet";

  ASSERT_TRUE(Tap("OnLevelClick", 0));
  EXPECT_EQ(menu.levelGoals->text, "Gold " + RecordTimeText(level1.gold()) + " · Silver " +
                                       RecordTimeText(level1.silver()) + " · Bronze " +
                                       RecordTimeText(level1.bronze()) + " · Gems 2/3");
  ASSERT_TRUE(Tap("OnLevelClick", 1));
  // The second tap replaces the whole text with level 2's own limits. Here a level never finished
  // reads 0/3, unlike its card, which leaves the gems empty.
  EXPECT_EQ(menu.levelGoals->text, "Gold " + RecordTimeText(level2.gold()) + " · Silver " +
                                       RecordTimeText(level2.silver()) + " · Bronze " +
                                       RecordTimeText(level2.bronze()) + " · Gems 0/3")
      << "never finished: no gems yet";
}

TEST_F(LevelSelectSceneTest, OnlyTheLevelTappedLastIsHighlightedAndStored) {
  MainMenuGame& menu = OpenLevelSelect();
  ASSERT_TRUE(Tap("OnLevelClick", 3));
  EXPECT_EQ(HighlightedLevels(menu), std::vector<int>{3});
  EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), 3);
  EXPECT_TRUE(menu.SelectButton->interactable);

  // Level 7 is on the second page (7 / 5 = 1), so the page has to turn before its button can be
  // tapped.
  ASSERT_TRUE(Tap("NextLevelInterface", true));
  ASSERT_TRUE(Tap("OnLevelClick", 7));
  EXPECT_EQ(HighlightedLevels(menu), std::vector<int>{7}) << "the one on the page left is hidden too";
  EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), 7);
  EXPECT_EQ(menu.chosenLevel(), 7);
  EXPECT_EQ(menu.highlighted(), 7);

  ASSERT_TRUE(Tap("NextLevelInterface", false));
  ASSERT_TRUE(Tap("OnLevelClick", 0));
  EXPECT_EQ(HighlightedLevels(menu), std::vector<int>{0});
}

// Index 0 is the edge case: if "nothing highlighted yet" were held as 0, hiding the old highlight
// after showing the new one would leave none lit.
TEST_F(LevelSelectSceneTest, FirstTapOfLevelZeroEndsWithItsHighlightShown) {
  MainMenuGame& menu = OpenLevelSelect();
  ASSERT_TRUE(Tap("OnLevelClick", 0));
  EXPECT_EQ(HighlightedLevels(menu), std::vector<int>{0});
}

TEST_F(LevelSelectSceneTest, PageArrowsFollowThePageAndStepsPastEitherEndAreRefused) {
  MainMenuGame& menu = OpenLevelSelect();
  EXPECT_FALSE(menu.backButton->interactable);
  EXPECT_TRUE(menu.nextButton->interactable);
  // Clearing first ties the message found below to the next call. That call goes straight to the
  // menu because the back arrow is not interactable on page 0.
  log.Clear();
  menu.NextLevelInterface(false);
  EXPECT_TRUE(log.Contains("MainMenuGame: level page -1 is outside 0..4; staying on 0"));
  EXPECT_EQ(menu.pageShown(), 0);
  EXPECT_EQ(PagesShown(menu), std::vector<int>{0});

  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(Tap("NextLevelInterface", true));
    EXPECT_EQ(PagesShown(menu), std::vector<int>{page});
    EXPECT_TRUE(menu.backButton->interactable);
    EXPECT_EQ(menu.nextButton->interactable, page < 4);
  }
  EXPECT_FALSE(CanTap("NextLevelInterface", true));
  // No clearing is needed this time, as the refused page number differs from the earlier message:
  // 5 instead of -1.
  menu.NextLevelInterface(true);
  EXPECT_TRUE(log.Contains("MainMenuGame: level page 5 is outside 0..4; staying on 4"));
  EXPECT_EQ(PagesShown(menu), std::vector<int>{4});
  EXPECT_FALSE(menu.nextButton->interactable);

  for (int page = 3; page >= 0; --page) ASSERT_TRUE(Tap("NextLevelInterface", false));
  EXPECT_EQ(PagesShown(menu), std::vector<int>{0});
  EXPECT_FALSE(menu.backButton->interactable);
  EXPECT_TRUE(menu.nextButton->interactable);
}

TEST_F(LevelSelectSceneTest, PlayStoresTheChosenLevelAndLoadsItTwoSecondsLater) {
  OpenLevelSelect();
  ASSERT_TRUE(Tap("NextLevelInterface", true));
  ASSERT_TRUE(Tap("OnLevelClick", 8));
  // The stored 20 must not reach the gameplay scene: the play button writes the menu's own choice,
  // 8, over it.
  SetPref(PrefKeys::kSaveLevelValue, 20);  // whatever was stored meanwhile, the choice wins
  ASSERT_TRUE(Tap("SelectButtonForGameplay"));
  EXPECT_TRUE(Shown("/Canvas/LoadingScreenPanel"));
  EXPECT_TRUE(Shown("/Canvas/LoadingScreenPanel/LoadingImage"));
  EXPECT_FALSE(CanTap("SelectButtonForGameplay")) << "the loading screen covers the panel";
  // Level 9 is on the page being shown, so the refusal comes from the loading screen and not from
  // a hidden page.
  EXPECT_FALSE(CanTap("OnLevelClick", 9));

  // 1.9 and then 2.1 seconds in all bracket the two-second wait, leaving room for frame steps on
  // both sides.
  engine.RunSeconds(1.9);
  EXPECT_EQ(engine.scene().name(), kMenu);
  engine.RunSeconds(0.2);
  EXPECT_EQ(engine.scene().name(), kGameplay);
  EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), 8);
  EXPECT_EQ(Events().front(), (std::pair<std::string, std::string>{"LevelsSelection", "MainMenuToGamePlay=None"}));
}

TEST_F(LevelSelectSceneTest, PlayInTheLobbyGoesThroughTheBallSelectionWithLevelZeroStored) {
  // OpenLevelSelect is not used, as kBallSelected has to stay unset for the lobby to open. The 12
  // stored below stands for an earlier visit and must be overwritten.
  Consented();
  SetPref(PrefKeys::kSaveLevelValue, 12);
  Load(kMenu);
  ASSERT_TRUE(Tap("BallSelectionInterface"));
  EXPECT_TRUE(MainMenuGame::Instance->isBallSelection);
  EXPECT_TRUE(Shown("/Canvas/LoadingScreenPanel"));
  engine.RunSeconds(2.1);
  EXPECT_EQ(engine.scene().name(), kSelection);
  EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), 0) << "no level was tapped in this visit";
  // The whole list is compared, so order counts and an extra event would fail the test.
  EXPECT_EQ(Events(), (std::vector<std::pair<std::string, std::string>>{
                          {"MainMenu", "PlayButtonClicked=None"}, {"LevelsSelection", "MainMenuToGamePlay=None"}}));
}

}  // namespace
