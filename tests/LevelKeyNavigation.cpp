// The shipped level's panels played by keyboard and pad: each opens on its main button, so the first Enter does
// what it is for, and the back key closes the video offer as "Not now"; the pause button toggles where it stands.
#include <SDL.h>
#include <gtest/gtest.h>

#include "GamePlaySceneRun.h"
#include "platform/input/InputDevices.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiQuery.h"

namespace {

// Drives the level's panels with synthetic key events and checks which button holds the focus,
// named by its scene path. SetUp installs the input devices on the engine and tells them which
// operations pause and resume. A test then loads a level, lets it run a little, opens a panel and
// reads Focus, often after one more frame so that the focus can settle on the new panel.
class LevelKeyNavigationTest : public GamePlaySceneRun {
 protected:
  void SetUp() override {
    GamePlaySceneRun::SetUp();
    devices = &rw::InputDevices::Install(engine, nullptr);
    devices->SetPauseOperations("PauseButtonHit", "ResumeButtonHit");
    // Looked up once, before a test loads its level, and used after that load. Focus reads it
    // without a null check, so it must exist by now.
    ui = engine.Find<rw::UiInput>();
  }
  // Press and release each get a frame of their own, so the game sees the key go down and come up
  // again. The event is reused, and only its type changes.
  void Key(SDL_Scancode code) {
    SDL_Event e{};
    e.key.keysym.scancode = code;
    e.type = SDL_KEYDOWN;
    devices->HandleEvent(e);
    engine.RunFrame();
    e.type = SDL_KEYUP;
    devices->HandleEvent(e);
    engine.RunFrame();
  }
  std::string Focus() const { return ui->focus() != nullptr ? ui->focus()->gameObject().Path() : "(none)"; }

  rw::InputDevices* devices = nullptr;
  rw::UiInput* ui = nullptr;
};

TEST_F(LevelKeyNavigationTest, PlayShowsNoFocusAndThePausePanelOpensOnResume) {
  Load(3);
  RunGameSeconds(1.2);
  EXPECT_EQ(Focus(), "(none)") << "no ring over the level while it is played";
  Key(SDL_SCANCODE_P);
  ASSERT_TRUE(Shown(game().PausePanel));
  EXPECT_EQ(Focus(), "/PanelsCanvas/PausePanel/Window/ResumeButton");
  Key(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(Shown(game().PausePanel));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  EXPECT_EQ(Focus(), "(none)");
}

TEST_F(LevelKeyNavigationTest, ThePauseButtonTogglesWhereItStands) {
  Load(3);
  RunGameSeconds(1.2);
  const rw::Vec2 screen = rw::ScreenSize();
  rw::Button* pause = rw::FindButtonFor(engine.scene(), "PauseButtonHit", nullptr);
  ASSERT_NE(pause, nullptr);
  // The place is taken before the click, while the pause button is still showing. The later lookup
  // goes by this point alone and has to find the resume button there.
  const rw::Vec2 where = rw::ButtonCentre(*pause, screen);
  ASSERT_TRUE(pause->Click());
  ASSERT_TRUE(Shown(game().PausePanel));
  rw::Button* there = rw::ButtonAt(engine.scene(), where, screen);
  ASSERT_NE(there, nullptr) << "a button where the pause button was";
  EXPECT_TRUE(there->CallsOperation("ResumeButtonHit", nullptr));
  ASSERT_TRUE(there->Click());
  EXPECT_FALSE(Shown(game().PausePanel));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
}

TEST_F(LevelKeyNavigationTest, TheCompletionPanelOpensOnNextLevel) {
  Load(3);
  RunGameSeconds(1.2);
  Complete();
  engine.RunFrame();
  EXPECT_EQ(Focus(), "/PanelsCanvas/LevelComplete/Window/nextButtonGO");
}

TEST_F(LevelKeyNavigationTest, TheFailurePanelOpensOnItsMainButton) {
  Load(3);
  RunGameSeconds(1.2);
  game().LevelFailedAction();
  AwaitFailurePanel();
  engine.RunFrame();
  // The offer of a continue when it is shown, else the restart.
  const std::string main = Shown(game().rewardButton) ? "/PanelsCanvas/GameOver/Window/rewardButton"
                                                      : "/PanelsCanvas/GameOver/Window/GameOverRestart";
  EXPECT_EQ(Focus(), main);
  // Hiding the focused button while the panel stays open must move the focus to the restart within
  // a frame, or the keys would be left without a target.
  game().rewardButton->SetActive(false);
  engine.RunFrame();
  EXPECT_EQ(Focus(), "/PanelsCanvas/GameOver/Window/GameOverRestart");
}

TEST_F(LevelKeyNavigationTest, TheVideoOfferOpensOnYesAndTheBackKeyIsNotNow) {
  GamePlay& gp = Load(6);
  RunGameSeconds(1.2);
  gp.extraLivesOffer->SetActive(true);
  // With no video to show, pressing the watch button brings up the second offer, which is the
  // panel under test.
  AdsWill(rw::AdOutcome::NoFill);
  ASSERT_TRUE(Press("WatchAdForHealth"));
  engine.RunFrames(2);
  ASSERT_TRUE(Shown(gp.watchAnotherOffer));
  EXPECT_EQ(Focus(), "/PanelsCanvas/DoYouReallyWannaWatchAd/Window/YesButton");
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Shown(gp.watchAnotherOffer));
  // The back key can also pause the game, so one press must not both close the offer and open the
  // pause panel.
  EXPECT_FALSE(Shown(gp.PausePanel)) << "the key closed the offer and did nothing more";
}

TEST_F(LevelKeyNavigationTest, TheTutorialCardOpensOnItsButtonAndTheBackKeyPressesIt) {
  // A stored 0 is level 1, whose tutorial card is tested here. The scene is loaded directly in
  // order to ask for the tutorial.
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 0);
  LoadGameplayScene(engine, /*withTutorial=*/true);
  engine.RunFrame();
  // The card is not there from the first frame; by 2.1 game seconds it must be showing.
  RunGameSeconds(2.1);
  const std::string card = "/Levels_Container/Level01/Tutorial/Controls";
  ASSERT_TRUE(rw::FindByPath(card)->activeInHierarchy());
  engine.RunFrame();
  EXPECT_EQ(Focus(), card + "/Card/GotIt");
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(rw::FindByPath(card)->activeInHierarchy());
  EXPECT_FALSE(Shown(game().PausePanel)) << "the card took the key";
}

}  // namespace
