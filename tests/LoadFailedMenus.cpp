// A scene that cannot be loaded never leaves the player on a loading screen: the menu or the ball selection comes
// back where the player was, with a notice that the keyboard reaches alone and that closes; the gameplay scene
// failing its own restart goes to the menu, which says so; a menu that cannot be loaded from a level ends the run.
#include "frontend/MainMenuGame.h"
#include "frontend/PurchasingSelection.h"
#include "gameplay/GamePlay.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/FocusNavigation.h"
#include "services/GameScenes.h"
#include "tests/FrontendFixture.h"

namespace {

class LoadFailedMenus : public FrontendSceneTest {
 protected:
  // The build list with the scene's file gone, or with no scene of that name at all.
  void BreakScene(const std::string& name, bool unknown = false) {
    std::vector<rw::SceneEntry> list = engine.buildList();
    for (rw::SceneEntry& entry : list) {
      if (entry.name != name) continue;
      if (unknown) entry.name = "Elsewhere";
      entry.file = "scenes/none.json";
    }
    engine.SetBuildList(std::move(list));
  }

  // The one button a keyboard or a gamepad can reach while the notice is up: its own.
  void ExpectOnlyTheNoticeFocusable(const std::string& notice) {
    std::vector<rw::Button*> focusable;
    rw::FocusableButtons(engine.scene(), focusable);
    ASSERT_EQ(focusable.size(), 1u);
    EXPECT_EQ(focusable[0]->gameObject().Path(), notice + "/OkButton");
  }

  // Closes the notice as the focus would: its one focusable button pressed.
  void CloseNotice(const std::string& notice) {
    std::vector<rw::Button*> focusable;
    rw::FocusableButtons(engine.scene(), focusable);
    ASSERT_FALSE(focusable.empty());
    focusable[0]->Click();
    engine.RunFrame();
    EXPECT_FALSE(Shown(notice));
  }
};

TEST_F(LoadFailedMenus, TheLevelSelectComesBackWithTheNoticeAndEveryButtonWorks) {
  struct Case {
    const char* name;
    const char* scene;
    bool fromLevelSelect;  // or from the lobby
    const char* way;       // the panel's operation that leaves for the scene
    const char* logged;
    bool unknown;
  };
  const Case cases[] = {
      {"the gameplay scene", kGameplay, true, "SelectButtonForGameplay",
       "scene 'Ball Balancing' was not loaded; staying in 'MainMenu'", false},
      {"the ball selection", kSelection, false, "BallSelectionInterface",
       "scene 'Ball Selection' was not loaded; staying in 'MainMenu'", false},
      {"a scene the build list lacks", kGameplay, true, "SelectButtonForGameplay",
       "no scene named 'Ball Balancing' in the build list", true},
  };
  constexpr const char* kNotice = "/Canvas/LoadFailedPopUp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.LoadBuildList();
    Consented();
    SetPref(PrefKeys::kBallSelected, c.fromLevelSelect ? 1 : 0);
    Load(kMenu);
    const std::string panel = c.fromLevelSelect ? "/Canvas/LevelSelection" : "/Canvas/LobbyPanel";
    ASSERT_TRUE(Shown(panel));
    EXPECT_FALSE(Shown(kNotice));
    BreakScene(c.scene, c.unknown);
    log.Clear();
    if (c.fromLevelSelect) {
      ASSERT_TRUE(Tap("OnLevelClick", 2));
    }
    ASSERT_TRUE(Tap(c.way));
    RunGameSeconds(MainMenuGame::kLoadingSeconds + 0.5);

    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(engine.scene().name(), kMenu);
    EXPECT_FALSE(Shown("/Canvas/LoadingScreenPanel"));
    EXPECT_TRUE(Shown(panel)) << "back where the player was";
    EXPECT_TRUE(Shown(kNotice));
    ExpectOnlyTheNoticeFocusable(kNotice);
    CloseNotice(kNotice);
    if (c.fromLevelSelect) {
      EXPECT_TRUE(CanTap("OnLevelClick", 3));
      EXPECT_TRUE(CanTap("NextLevelInterface", true));
    } else {
      // The back key works again: the lobby's exit pop-up.
      engine.input().SetButton(rw::InputSource::Script, rw::InputBindings::kBack, true);
      engine.RunFrame();
      engine.input().SetButton(rw::InputSource::Script, rw::InputBindings::kBack, false);
      EXPECT_TRUE(Shown("/Canvas/ExitPopUp"));
      rw::FindByPath("/Canvas/ExitPopUp")->SetActive(false);
    }

    // Mended, the same way out leads on.
    engine.LoadBuildList();
    ASSERT_TRUE(Tap(c.way));
    RunGameSeconds(MainMenuGame::kLoadingSeconds + 0.5);
    EXPECT_EQ(engine.scene().name(), c.scene);
  }
}

TEST_F(LoadFailedMenus, TheBallSelectionComesBackWithItsBallAndTheNotice) {
  constexpr const char* kNotice = "/UICanvas/LoadFailedPopUp";
  LoadSelection();
  ASSERT_TRUE(Tap("BikeSelect", true));
  BreakScene(kMenu);
  ASSERT_TRUE(Tap("BallSelectionToMainMenu"));
  RunGameSeconds(PurchasingSelection::kLoadingSeconds + 0.5);

  EXPECT_EQ(engine.scene().name(), kSelection);
  EXPECT_FALSE(Shown("/UICanvas/LoadingScreenPanel"));
  EXPECT_TRUE(Shown(kNotice));
  ExpectOnlyTheNoticeFocusable(kNotice);
  CloseNotice(kNotice);
  EXPECT_TRUE(Shown("/BallParent/Turntable/Ball2")) << "the ball chosen before";
  EXPECT_TRUE(CanTap("BikeSelect", true));
  EXPECT_TRUE(CanTap("BallSelectionToMainMenu"));
}

TEST_F(LoadFailedMenus, AGameplaySceneThatCannotLoadItselfAgainLeadsToTheLobbyWithTheNotice) {
  Consented();
  SetPref(PrefKeys::kSaveLevelValue, 1);
  Load(kGameplay);
  ASSERT_TRUE(GamePlay::Instance);
  BreakScene(kGameplay);
  GamePlay::Instance->RestartForPausedAndLevelFailed();
  engine.RunFrames(3);

  EXPECT_TRUE(log.Contains("GamePlay: 'Ball Balancing' could not be loaded; back to the menu"));
  EXPECT_EQ(engine.scene().name(), kMenu);
  EXPECT_TRUE(Shown("/Canvas/LobbyPanel"));
  EXPECT_FALSE(Shown("/Canvas/LoadingScreenPanel"));
  EXPECT_TRUE(Shown("/Canvas/LoadFailedPopUp"));
  ExpectOnlyTheNoticeFocusable("/Canvas/LoadFailedPopUp");
  CloseNotice("/Canvas/LoadFailedPopUp");
  EXPECT_TRUE(CanTap("BikeSelect", true));

  // Taken once: the next visit of the menu has no notice.
  Load(kMenu);
  EXPECT_FALSE(Shown("/Canvas/LoadFailedPopUp"));
  EXPECT_FALSE(GameScenes::TakeFailedLoad());
}

TEST_F(LoadFailedMenus, AMenuThatCannotBeLoadedFromALevelEndsTheRunWithItsError) {
  Consented();
  SetPref(PrefKeys::kSaveLevelValue, 1);
  Load(kGameplay);
  BreakScene(kMenu);
  GameScenes::Load(kMenu);
  engine.RunFrame();
  EXPECT_TRUE(log.Contains("GamePlay: the menu could not be loaded; the run ends"));
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(engine.exitStatus(), 1);
}

}  // namespace
