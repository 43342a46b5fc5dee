// The ball-selection scene as shipped: the carousel within its four balls from any stored ball, confirming and
// backing out with what they store and report, the coins video's success and failure, callbacks that come after
// the scene is gone, the camera switch around the no-internet notice, and the settings as the scene opens.
#include "frontend/EconomySystem.h"
#include "frontend/PurchasingSelection.h"
#include "platform/services/RewardedOverlay.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/FrontendFixture.h"

namespace {

using Events_t = std::vector<std::pair<std::string, std::string>>;

// Drives the ball-selection scene as a player would, through its buttons, and calls
// PurchasingSelection directly where a button is disabled or covered. Tests that load the scene
// more than once take Selection() again after each load, since the controller belongs to the
// scene.
class BallSelectionSceneTest : public FrontendSceneTest {
 protected:
  // Needs a loaded selection scene: the check only records a failure, and the reference is taken
  // from Instance either way.
  PurchasingSelection& Selection() {
    EXPECT_TRUE(PurchasingSelection::Instance);
    return *PurchasingSelection::Instance;
  }
  // Gives the indices of the balls whose own active flag is set, so one comparison catches a wrong
  // ball as well as two shown together. Hiding BallParent does not change the result.
  static std::vector<int> BallsShown(const PurchasingSelection& s) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(s.Balls.size()); ++i) {
      if (s.Balls[i]->activeSelf()) out.push_back(i);
    }
    return out;
  }
  // Needs the pop-up in view, because it goes through the pop-up's own button. An ASSERT here
  // leaves only this helper; the calling test carries on.
  void OpenOffer() {
    ASSERT_TRUE(Find("/UICanvas/BallSelectionPopUp/FreeCoinsButton").GetComponent<rw::Button>()->Click());
    ASSERT_TRUE(Shown("/UICanvas/DoubleRewardConfirmation"));
    ASSERT_FALSE(Shown("/UICanvas/BallSelectionPopUp"));
  }
  // The overlay belongs to the ads service, not to the scene, so a video can still be finished
  // after the selection scene has been left.
  rw::RewardedOverlay& Video() { return *services.set().ads->Overlay(); }
  // The interface camera draws alone: the balls are hidden and the canvas is rendered by it.
  void ExpectInterfaceCamera(bool alone) {
    PurchasingSelection& s = Selection();
    EXPECT_EQ(s.UIRendererCamera->gameObject().activeSelf(), alone);
    EXPECT_EQ(s.BallRendererCamera->gameObject().activeSelf(), !alone);
    EXPECT_EQ(s.BallParent->activeSelf(), !alone);
    EXPECT_EQ(s.UICanvas->renderCamera.get(), alone ? s.UIRendererCamera.get() : s.BallRendererCamera.get());
  }
};

TEST_F(BallSelectionSceneTest, CarouselArrowsAtBothEndsAndStepsPastThemRefused) {
  LoadSelection();
  PurchasingSelection& s = Selection();
  ASSERT_EQ(s.Balls.size(), 4u);
  EXPECT_EQ(BallsShown(s), std::vector<int>{0});
  EXPECT_FALSE(s.BackArrow->interactable);
  EXPECT_TRUE(s.ForwardArrow->interactable);
  // Emptied so that the message looked for next can only come from the direct call. That call
  // passes by the disabled arrow and reaches the range check inside BikeSelect: 0 - 1 = -1 is
  // refused.
  log.Clear();
  s.BikeSelect(false);
  EXPECT_TRUE(log.Contains("PurchasingSelection: ball -1 is outside 0..3; staying on 0"));
  EXPECT_EQ(s.ballShown, 0);
  EXPECT_EQ(BallsShown(s), std::vector<int>{0});

  for (int ball = 1; ball <= 3; ++ball) {
    SCOPED_TRACE(ball);
    ASSERT_TRUE(Tap("BikeSelect", true));
    EXPECT_EQ(BallsShown(s), std::vector<int>{ball});
    EXPECT_TRUE(s.BackArrow->interactable);
    // The forward arrow goes off on arrival at the last ball, not on a step past it: 1 < 3 and 2 <
    // 3 leave it on, 3 < 3 does not.
    EXPECT_EQ(s.ForwardArrow->interactable, ball < 3);
    EXPECT_TRUE(s.BikeSelectButton->interactable);
  }
  EXPECT_FALSE(CanTap("BikeSelect", true));
  s.BikeSelect(true);
  EXPECT_TRUE(log.Contains("PurchasingSelection: ball 4 is outside 0..3; staying on 3"));
  EXPECT_EQ(BallsShown(s), std::vector<int>{3});

  for (int ball = 2; ball >= 0; --ball) ASSERT_TRUE(Tap("BikeSelect", false));
  EXPECT_EQ(BallsShown(s), std::vector<int>{0});
  EXPECT_FALSE(s.BackArrow->interactable);
}

TEST_F(BallSelectionSceneTest, EveryStoredBallStartsTheCarouselOnTheScenesBallWithMatchingArrowsAndItsBackground) {
  // The stored value picks only the background; the carousel starts on ball 0 regardless. Stored 2
  // gives bg_ball3 with ball 0 shown, while 4 and -1, outside 0..3, fall back to bg_ball1.
  const std::pair<int, const char*> cases[] = {{0, "bg_ball1"}, {1, "bg_ball2"}, {2, "bg_ball3"}, {3, "bg_ball4"},
                                               {4, "bg_ball1"}, {-1, "bg_ball1"}};
  for (const auto& [stored, background] : cases) {
    SCOPED_TRACE(stored);
    SetPref(PrefKeys::kSaveBikeValue, stored);
    LoadSelection();
    PurchasingSelection& s = Selection();
    EXPECT_EQ(s.ballShown, 0);
    EXPECT_EQ(BallsShown(s), std::vector<int>{0});
    EXPECT_FALSE(s.BackArrow->interactable);
    EXPECT_TRUE(s.ForwardArrow->interactable);
    EXPECT_EQ(Find("/UICanvas/Background").GetComponent<rw::Image>()->sprite, background);
  }
}

TEST_F(BallSelectionSceneTest, ConfirmingTheLastBallStoresItAndTheMenuOpensOnTheLevelSelect) {
  LoadSelection();
  // Three steps from ball 0 reach index 3. The preference keeps that index, but the event at the
  // end counts from one and so says 4.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap("BikeSelect", true));
  ASSERT_TRUE(Tap("BallSelectionToMainMenu"));
  EXPECT_EQ(Pref(PrefKeys::kSaveBikeValue), 3);
  EXPECT_EQ(Pref(PrefKeys::kBallSelected), 1);
  EXPECT_TRUE(BallsShown(Selection()).empty());
  EXPECT_TRUE(Shown("/UICanvas/LoadingScreenPanel/LoadingImage"));
  EXPECT_FALSE(Shown("/UICanvas/LoadingScreenPanel/LoadingAdImage"));
  EXPECT_FALSE(CanTap("BallSelectionToMainMenu")) << "covered while the menu loads";

  // Brackets the two-second wait before the menu loads: still here at 1.9 s, gone by 2.1 s.
  engine.RunSeconds(1.9);
  EXPECT_EQ(engine.scene().name(), kSelection);
  engine.RunSeconds(0.2);
  EXPECT_EQ(engine.scene().name(), kMenu);
  engine.RunFrame();
  EXPECT_TRUE(Shown("/Canvas/LevelSelection"));
  EXPECT_FALSE(Shown("/Canvas/LobbyPanel"));
  EXPECT_EQ(Events(), (Events_t{{"BallSelection", "BallSelectedForGameplay=4"}}));
}

TEST_F(BallSelectionSceneTest, BackingOutStoresNothingReportsTheBallChosenBeforeAndTheMenuOpensOnTheLobby) {
  SetPref(PrefKeys::kSaveBikeValue, 2);
  LoadSelection();
  // Moves the carousel to index 1 while 2 stays stored, so the two can be told apart: the event
  // says 3, which is 2 + 1, where the ball on show would have given 2.
  ASSERT_TRUE(Tap("BikeSelect", true));
  ASSERT_TRUE(Tap("BackToLobby"));
  engine.RunSeconds(2.1);
  ASSERT_EQ(engine.scene().name(), kMenu);
  engine.RunFrame();
  EXPECT_EQ(Pref(PrefKeys::kSaveBikeValue), 2);
  EXPECT_EQ(Pref(PrefKeys::kBallSelected), 0);
  EXPECT_TRUE(Shown("/Canvas/LobbyPanel"));
  EXPECT_EQ(Events(), (Events_t{{"BallSelection", "BallSelectedForGameplay=3"}}));
}

TEST_F(BallSelectionSceneTest, WatchedCoinsVideoAddsOneHundredShownByTheNextFrame) {
  SetPref(PrefKeys::kCoins, 250);
  LoadSelection();
  // A reference to the component, so each later read of its text sees the current value.
  const rw::Text& counter = *EconomySystem::Instance->CoinsText;
  EXPECT_EQ(counter.text, "250");
  OpenOffer();
  ASSERT_TRUE(Tap("WatchAdToGetMoreCoins"));
  ASSERT_TRUE(Video().IsShowing());
  // The reward is stored by the end of the next frame, 250 + 100 = 350, but the counter's text is
  // checked only one frame after that.
  Video().SkipToEnd();
  engine.RunFrame();
  EXPECT_EQ(Pref(PrefKeys::kCoins), 350);
  EXPECT_TRUE(log.Contains("350"));
  EXPECT_FALSE(Shown("/UICanvas/DoubleRewardConfirmation"));
  EXPECT_TRUE(Shown("/UICanvas/BallSelectionPopUp"));
  EXPECT_FALSE(Shown("/UICanvas/NoAdsAvailable"));
  engine.RunFrame();
  EXPECT_EQ(counter.text, "350");
  EXPECT_EQ(Events(), (Events_t{{"BallSelection", "RewardGiven=None"}}));
}

TEST_F(BallSelectionSceneTest, FailedOrClosedCoinsVideoGivesNothingAndShowsTheNoVideoNotice) {
  struct Way {
    const char* name;
    rw::AdOutcome outcome;
    bool closedEarly;
  };
  const Way ways[] = {{"no video", rw::AdOutcome::NoFill, false},
                      {"failed to show", rw::AdOutcome::Fail, false},
                      {"closed before its reward", rw::AdOutcome::Fill, true}};
  SetPref(PrefKeys::kCoins, 250);
  LoadSelection();
  OpenOffer();
  // All three ways run in one loaded scene, so the coins and events add up over the passes. Each
  // pass needs the offer open at its start, which is why the loop ends by opening it again.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    services.set().ads->SetOutcome(way.outcome);
    ASSERT_TRUE(Tap("WatchAdToGetMoreCoins"));
    // Only a filled request puts up a video that can be closed; the other two outcomes fail
    // without one.
    if (way.closedEarly) {
      engine.RunSeconds(1);
      ASSERT_TRUE(Video().IsShowing());
      Video().CloseEarly();
    }
    engine.RunFrames(2);
    EXPECT_EQ(Pref(PrefKeys::kCoins), 250);
    EXPECT_FALSE(Shown("/UICanvas/DoubleRewardConfirmation"));
    EXPECT_TRUE(Shown("/UICanvas/BallSelectionPopUp"));
    EXPECT_TRUE(Shown("/UICanvas/NoAdsAvailable"));
    ExpectInterfaceCamera(true);
    ASSERT_TRUE(Find("/UICanvas/NoAdsAvailable/OkButton").GetComponent<rw::Button>()->Click());
    // The cameras follow the notice by the next frame, not within the click itself.
    engine.RunFrame();
    ExpectInterfaceCamera(false);
    OpenOffer();
  }
  EXPECT_EQ(EconomySystem::Instance->CoinsText->text, "250");
  EXPECT_EQ(Events(), (Events_t{{"BallSelection", "RewardFail=None"},
                                {"BallSelection", "RewardFail=None"},
                                {"BallSelection", "RewardFail=None"}}));
}

TEST_F(BallSelectionSceneTest, VideoThatEndsAfterTheSceneIsGoneIsDropped) {
  SetPref(PrefKeys::kCoins, 40);
  LoadSelection();
  ASSERT_TRUE(Tap("BallSelectionToMainMenu"));
  // Called directly because the loading screen covers the buttons. The request falls inside the
  // two-second wait, so the video outlives the scene that asked for it.
  Selection().WatchAdToGetMoreCoins();
  ASSERT_TRUE(Video().IsShowing());
  engine.RunSeconds(2.1);
  ASSERT_EQ(engine.scene().name(), kMenu);
  Video().SkipToEnd();
  engine.RunFrame();
  // Still 40, not 140: a reward arriving after its scene has gone is not paid.
  EXPECT_EQ(Pref(PrefKeys::kCoins), 40);
  EXPECT_TRUE(log.Contains("PurchasingSelection: the coins video succeeded after its scene was left; dropped"));

  // A failure queued as the scene goes is dropped the same way, even with a new ball selection loaded.
  LoadSelection();
  services.set().ads->SetOutcome(rw::AdOutcome::Fail);
  Selection().WatchAdToGetMoreCoins();
  // Loads before a frame can deliver the failure. A new PurchasingSelection exists by then, so a
  // test for a non-null Instance would not be enough to drop the old callback.
  engine.LoadNow(kSelection);
  engine.RunFrame();
  EXPECT_TRUE(log.Contains("PurchasingSelection: the coins video failed after its scene was left; dropped"));
  EXPECT_FALSE(Shown("/UICanvas/NoAdsAvailable"));
  // Only reward entries are ruled out, since confirming the ball reports an event of its own.
  for (const auto& [scene, entry] : Events()) EXPECT_FALSE(entry.starts_with("Reward")) << entry;
}

TEST_F(BallSelectionSceneTest, InterfaceCameraDrawsAloneWhileTheNoInternetNoticeIsUp) {
  LoadSelection();
  ExpectInterfaceCamera(false);
  services.set().device->SetInternetReachable(false);
  Selection().WatchAdToGetMoreCoins();
  EXPECT_TRUE(services.set().ads->Requests().empty()) << "no video is asked for offline";
  EXPECT_TRUE(Shown("/UICanvas/NoInternetConnection"));
  engine.RunFrame();
  ExpectInterfaceCamera(true);
  // The notice stays up for about a second: still there after 0.9 s, gone after 0.15 s more. The
  // cameras switch back by the frame after it closes.
  engine.RunSeconds(0.9);
  ExpectInterfaceCamera(true);
  engine.RunSeconds(0.15);
  EXPECT_FALSE(Shown("/UICanvas/NoInternetConnection"));
  engine.RunFrame();
  ExpectInterfaceCamera(false);
  EXPECT_TRUE(Events().empty());
}

TEST_F(BallSelectionSceneTest, OpeningWithSoundOffIsSilentAndWithVibrationOnBuzzesOnce) {
  // For these settings 1 means off and 0 means on, so this is sound off, music off and vibration
  // on.
  SetPref(PrefKeys::kSound, 1);
  SetPref(PrefKeys::kMusic, 1);
  SetPref(PrefKeys::kVibrate, 0);
  LoadSelection();
  PurchasingSelection& s = Selection();
  EXPECT_FALSE(s.TapSound->isPlaying());
  EXPECT_TRUE(s.TapSound->mute);
  EXPECT_FALSE(s.LobbySound->isPlaying());
  EXPECT_EQ(Vibrations(), std::vector<int>{300});
  engine.RunFrame();
  EXPECT_TRUE(CanTap("SoundOn")) << "the toggles show off, off, on";
  EXPECT_TRUE(CanTap("MusicOn"));
  EXPECT_TRUE(CanTap("VibrationOn"));

  ASSERT_TRUE(Tap("SoundOn"));
  EXPECT_TRUE(s.TapSound->isPlaying());
  ASSERT_TRUE(Tap("VibrationOn"));
  EXPECT_EQ(Pref(PrefKeys::kVibrate), 1) << "VibrationOn switches it off";
  // Switching vibration off adds no buzz, so the count stays at the one from opening; switching it
  // on again below adds a second of 300.
  EXPECT_EQ(Vibrations().size(), 1u);
  engine.RunFrame();
  ASSERT_TRUE(Tap("VibrationOff"));
  EXPECT_EQ(Pref(PrefKeys::kVibrate), 0);
  EXPECT_EQ(Vibrations(), (std::vector<int>{300, 300}));
}

}  // namespace
