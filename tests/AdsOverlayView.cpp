// The rewarded-video overlay on screen: shown while a video plays, counting down, closed by its button, kept
// across scene loads; and the rating pop-up following the prompt.
#include <gtest/gtest.h>

#include "platform/core/ScriptRunner.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/InGameRatingPrompt.h"
#include "platform/services/RecordingDevice.h"
#include "platform/services/RewardedOverlayView.h"
#include "platform/services/SimulatedAdvertising.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/EngineFixture.h"

class AdsOverlayView : public EngineTest {
 protected:
  AdsOverlayView() : scope_(MakeSet()) {}

  // A three-second video that fills, so a request in these tests plays to its reward unless the
  // close button is pressed first.
  static rw::ServiceSet MakeSet() {
    rw::ServiceSet set;
    set.ads = std::make_unique<rw::SimulatedAdvertising>(rw::AdSettings{3, rw::AdOutcome::Fill}, "https://x.example");
    set.rating = std::make_unique<rw::InGameRatingPrompt>(rw::RatingSettings{1}, "https://x.example");
    set.device = std::make_unique<rw::RecordingDevice>();
    return set;
  }

  // Initialises first, because a request made before the service is initialised fails. Each
  // callback has its own counter, so a test can tell which one ran.
  void Request() {
    rw::ActiveServices().ads->Initialize();
    rw::ActiveServices().ads->ShowRewardedVideo([this] { ++successes; }, [this] { ++failures; }, [this] { ++closes; });
  }

  int successes = 0;
  int failures = 0;
  int closes = 0;
  // Declared after the counters that the callbacks reach through this, so it is destroyed before
  // them.
  rw::ScopedServices scope_;
};

TEST_F(AdsOverlayView, ShowsTheCountdownWhileAVideoPlaysAndSurvivesASceneLoad) {
  // Made before the load, so finding it by path afterwards shows that it outlived the scene
  // change.
  rw::RewardedOverlayView* view = rw::RewardedOverlayView::Create(engine.scene());
  engine.LoadBuildList();
  engine.LoadNow("MainMenu");
  ASSERT_NE(engine.scene().FindByPath("/RewardedVideoOverlay"), nullptr);
  engine.RunFrame();
  EXPECT_FALSE(view->panel->activeSelf());
  Request();
  engine.RunFrames(2);
  EXPECT_TRUE(view->panel->activeInHierarchy());
  EXPECT_EQ(view->countdown->text, "Reward in 3");
  const auto* backdrop = view->panel->GetComponent<rw::Image>();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->color.a, 1) << "nothing under the video reads through it";
  // Slightly more than the three-second video, so the countdown has room to finish and the panel
  // to hide again.
  engine.RunSeconds(3.2);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(view->panel->activeSelf());
}

TEST_F(AdsOverlayView, TheCloseButtonEndsTheVideoWithItsClosedCallbackAlone) {
  rw::RewardedOverlayView::Create(engine.scene());
  engine.LoadBuildList();
  engine.LoadNow("MainMenu");
  Request();
  // The press comes a few frames in, long before the countdown ends. The five-second run then
  // outlasts the whole video, so a success count of zero means closing really cancelled the
  // reward.
  engine.AddSubsystem(rw::ScriptRunner::FromText("frames 3\npress CloseAd\nframes 300\n", "close.txt"));
  engine.RunSeconds(5);
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(engine.exitStatus(), 0) << "the close button was found and pressed";
}

TEST_F(AdsOverlayView, TheRatingPopUpFollowsThePromptAndItsButtonsAnswerIt) {
  auto* holder = Make("RatingHolder");
  auto* panel = Make("RateUsPopUp", holder);
  panel->SetActive(false);
  // The component sits on the holder and not on the panel it controls, so its own object stays
  // active while the panel is hidden and it can still show the panel later.
  auto* popup = holder->AddComponent<rw::RatingPopup>();
  popup->panel = panel;
  engine.RunFrame();
  EXPECT_FALSE(panel->activeSelf());
  rw::ActiveServices().rating->CountCustomEvent();
  rw::ActiveServices().rating->RequestShow();
  engine.RunFrame();
  EXPECT_TRUE(panel->activeSelf());
  // The answer goes through the pop-up, and the panel is read only after another frame has run, as
  // it was after the request.
  popup->Later();
  engine.RunFrame();
  EXPECT_FALSE(panel->activeSelf());
}
