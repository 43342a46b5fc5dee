// The level label: "Level No: N" from the controller's level at start, the authored text outside the 25 levels,
// and the right text whether the controller registers at creation or at its own first frame.
#include <gtest/gtest.h>

#include "actors/CurrentLevelDetection.h"
#include "tests/GamePlayWorld.h"

namespace {

class LevelLabelTest : public GamePlayWorld {
 protected:
  // The label as the scene has it: the component on an object whose first child carries the text.
  rw::Text* MakeLabel(rw::GameObject* parent = nullptr) {
    rw::GameObject* label = Make("LevelNumber", parent);
    rw::Text* text = Make("LevelNoText", label)->AddComponent<rw::Text>();
    text->text = kAuthored;
    Make("Other", label)->AddComponent<rw::Text>()->text = "not me";
    label->AddComponent<CurrentLevelDetection>();
    return text;
  }
  static constexpr const char* kAuthored = "Level No: ?";
};

TEST_F(LevelLabelTest, TheLabelNamesTheLevelPlayedAndKeepsTheAuthoredTextOutsideTheLevels) {
  const std::pair<int, const char*> cases[] = {{0, "Level No: 1"}, {1, "Level No: 2"}, {9, "Level No: 10"},
                                               {24, "Level No: 25"}, {25, kAuthored},  {-1, kAuthored},
                                               {1000, kAuthored}};
  Build();
  engine.RunFrame();
  for (const auto& [index, expected] : cases) {
    SCOPED_TRACE(index);
    gp->levelIndex = index;
    rw::Text* text = MakeLabel();
    engine.RunFrame();
    EXPECT_EQ(text->text, expected);
    gp->levelIndex = 3;
    engine.RunFrames(2);
    EXPECT_EQ(text->text, expected) << "set once, at start";
  }
}

TEST_F(LevelLabelTest, ALabelAheadOfTheControllerInTheSceneIsRight) {
  rw::GameObject* hud = Make("Canvas");  // ahead of the controller in scene order
  rw::Text* text = MakeLabel(hud);
  SetPref(PrefKeys::kSaveLevelValue, 9);
  Build();
  engine.RunFrame();
  ASSERT_EQ(GamePlay::Instance.get(), gp);
  EXPECT_EQ(text->text, "Level No: 10");
}

TEST_F(LevelLabelTest, WithoutAControllerOrATextTheLabelIsNamedAndLeftAlone) {
  rw::Text* text = MakeLabel();
  rw::GameObject* bare = Make("Bare");
  bare->AddComponent<CurrentLevelDetection>();
  engine.RunFrame();
  EXPECT_EQ(text->text, kAuthored);
  EXPECT_TRUE(log.Contains("/LevelNumber: CurrentLevelDetection found no GamePlay; the label stays 'Level No: ?'"));
  EXPECT_TRUE(log.Contains("/Bare: CurrentLevelDetection needs a Text on its first child"));
}

TEST_F(EngineTest, TheShippedLabelShowsTheStoredLevel) {
  rw::ScopedServices services;
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 9);
  engine.LoadBuildList();
  engine.LoadNow("Ball Balancing");
  engine.RunFrame();
  rw::GameObject* label = rw::FindByPath("/Canvas/LevelNumber/LevelNoText");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<rw::Text>()->text, "Level No: 10");
}

}  // namespace
