// The rewarded offers on the shipped gameplay scene: the continue after each kind of failure, the doubled coins,
// the extra lives, their no-video pop-ups, the no-internet notice that leaves the panels usable, the reward
// button's tap guard, and videos whose result arrives after the level was left.
#include <string>
#include <vector>

#include "GamePlaySceneRun.h"
#include "actors/Checkpoint.h"
#include "platform/core/Input.h"
#include "platform/services/RewardedOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/JumpButton.h"

namespace {

// Loads a gameplay level, presses its buttons by operation name and checks the scene, the rules,
// the preferences, the log and the analytics. A test starts with Play, goes through Fail or
// Complete if it needs a panel, and sets the answer to the coming request with AdsWill before it
// presses. Game time and real time are stepped separately, because a panel or a video can hold the
// time scale at 0 while videos and the wait after them run in real time.
constexpr const char* kRespawnLine = "GamePlay: the continue brings the ball back at the last checkpoint";
constexpr const char* kDroppedLine = "GamePlay: a rewarded video ended after its level was left; its result is dropped";

// Puts a level into the state the offers need without rolling the ball there, so a test depends
// only on the offer it checks.
class GamePlayRewardsTest : public GamePlaySceneRun {
 protected:
  // The level with its countdown and checkpoint registered and a checkpoint already reached.
  GamePlay& Play(int level = 6) {
    GamePlay& gp = Load(level);
    engine.RunFrames(3);
    Countdown();
    // A level that registered its own checkpoint keeps it. Otherwise one is added by hand, and a
    // frame is run so that it has been stepped before the test goes on.
    if (!Checkpoint::Instance) {
      Make("TestCheckpoint")->AddComponent<Checkpoint>();
      engine.RunFrame();
    }
    // The reached count and the offer are set directly, as no ball rolls through a checkpoint
    // here. Without the second line, the tests that press WatchAdForHealth would depend on the
    // ball's path.
    gp.rules().SetPointsReached(2);
    gp.extraLivesOffer->SetActive(true);
    return gp;
  }
  // Both ways end with the failure panel up, but they leave different scenes: running out of time
  // keeps the ball in play, while the last fall takes it away. The continue has to bring a ball
  // back only after the second.
  void Fail(bool timeRanOut) {
    if (timeRanOut) {
      TimeRunsOut();
    } else {
      // The last fall: the ball is gone, the lives too.
      game().rules().SetLives(0);
      // The ball is removed before the failure is reported, as in a real fall. There must be an
      // active ball at this point, since the lookup is used unchecked.
      rw::FindWithTag("Player")->SetActive(false);
      game().LevelFailedAction();
    }
    AwaitFailurePanel();
  }
  // Counts the requests recorded so far, so a test that has already asked compares with a number
  // taken just before its press.
  size_t AdRequests() { return rw::ActiveServices().ads->Requests().size(); }
};

// One kind of failure with what its continue should do. The respawns field says whether the
// checkpoint's log line is expected once or not at all.
struct ContinueCase {
  const char* name;
  bool timeRanOut;
  bool respawns;
};

class GamePlayContinueTest : public GamePlayRewardsTest, public ::testing::WithParamInterface<ContinueCase> {};

// Follows one continue from the failure to the next failure: the video, the second of waiting
// under the cover, the state of play restored, and then a fresh time-out.
TEST_P(GamePlayContinueTest, AVideoContinuesTheLevelWithThreeLivesAndOneHundredFiftySeconds) {
  const ContinueCase& c = GetParam();
  GamePlay& gp = Play();
  TimerGame& countdown = Countdown();
  // Neither start value is near 150, so the refill checked below can't pass on a clock that was
  // simply left alone.
  countdown.currentTimeLeft = c.timeRanOut ? 0 : 40;
  // Set to false so that the check for true after the continue proves that the continue set it.
  countdown.isOneTime = false;
  Fail(c.timeRanOut);
  EXPECT_FALSE(Shown(gp.extraLivesOffer)) << "no extra lives on a failed level";
  AdsWill(rw::AdOutcome::Fill);

  ASSERT_TRUE(Press("Reward"));
  EXPECT_EQ(AdRequests(), 1u);
  RunRealSeconds(kVideoSeconds);
  EXPECT_TRUE(Shown(gp.continueCover));
  EXPECT_TRUE(Shown(gp.GameOver)) << "a second of real time first";
  // The wait has to be stepped in real time: the failure panel is still up, and game time would
  // not advance behind it.
  RunRealSeconds(1);

  EXPECT_FALSE(Shown(gp.GameOver));
  EXPECT_FALSE(Shown(gp.continueCover));
  EXPECT_FALSE(Shown(gp.UiCamera));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  EXPECT_EQ(gp.rules().lives(), 3);
  // Refilled to 150 s, and counting again since: the continue came within the last second.
  EXPECT_LE(countdown.currentTimeLeft, 150.0f);
  EXPECT_GT(countdown.currentTimeLeft, 149.0f);
  EXPECT_FALSE(countdown.LevelFailedCheck);
  EXPECT_TRUE(countdown.isOneTime);
  EXPECT_EQ(log.Count(kRespawnLine), c.respawns ? 1 : 0);
  // Comparing the whole list checks the number of reports as well as their content: a second
  // RewardGiven would fail here.
  EXPECT_EQ(Reported("RewardGiven"), std::vector<std::string>{"None"});
  EXPECT_TRUE(log.Contains("Watch Ads Function called"));
  EXPECT_TRUE(gp.hud().fading());
  EXPECT_FALSE(gp.countdownWarningSound->mute);
  // The reset button comes back with play, or a crate wedged after a continue could never be freed.
  for (const auto* back : {&gp.PauseButton, &gp.TimerUI, &gp.Timer, &gp.LivesGameObject, &gp.touchControls,
                           &gp.extraLivesOffer, &gp.LevelNumber, &gp.ResetButton}) {
    EXPECT_TRUE(Shown(*back)) << (*back)->name;
  }
  EXPECT_TRUE(rw::FindButtonFor(engine.scene(), "ResetButtonFunc", nullptr) != nullptr) << "a player can tap it";
  EXPECT_FALSE(Shown(gp.StandardCamera)) << "stays as the failure left it";

  // The next failure is an outcome of its own, and can be continued again.
  Fail(true);
  EXPECT_EQ(Reported("LevelFailed").size(), 2u);
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Failures, GamePlayContinueTest,
                         ::testing::Values(ContinueCase{"AfterTheLivesRanOut", false, true},
                                           ContinueCase{"AfterTheTimeRanOut", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shows that the respawn depends on whether a ball is in play when the continue comes, not on
// which failure put the panel up. Here the clock ends the level, yet the ball is gone as well.
TEST_F(GamePlayRewardsTest, AContinueAfterTheBallFellDuringTheTimeOutDelayBringsABallBack) {
  GamePlay& gp = Play();
  TimeRunsOut();
  RunGameSeconds(1);
  // The ball falls on its last life while the failure is pending: removed, and its failure call ignored.
  gp.rules().SetLives(0);
  rw::FindWithTag("Player")->SetActive(false);
  gp.LevelFailedAction();
  // With the second above this makes 2.05 s of game time, enough for the pending time-out to put
  // its panel up.
  RunGameSeconds(1.05);
  ASSERT_TRUE(Shown(gp.GameOver));
  AdsWill(rw::AdOutcome::Fill);
  ASSERT_TRUE(Press("Reward"));
  // The video and the real second after it are run in one go, as the state between them is checked
  // in the continue test.
  RunRealSeconds(kVideoSeconds + 1);
  EXPECT_FALSE(Shown(gp.GameOver));
  EXPECT_EQ(log.Count(kRespawnLine), 1) << "no ball in play: the checkpoint brings one back";
}

TEST_F(GamePlayRewardsTest, AContinueWithoutAVideoReportsItAndRunsTimeBehindThePanel) {
  GamePlay& gp = Play();
  Fail(false);
  AdsWill(rw::AdOutcome::NoFill);
  ASSERT_TRUE(Press("Reward"));
  // No video plays when there is no fill, so the answer needs a few frames rather than the length
  // of a video.
  engine.RunFrames(2);
  EXPECT_EQ(Reported("RewardFail"), std::vector<std::string>{"None"});
  EXPECT_TRUE(log.Contains("FailedReward inside"));
  EXPECT_TRUE(Shown(gp.noVideoNotice));
  EXPECT_TRUE(Shown(gp.GameOver));
  // The scale goes to 1 although the panel stays up. A video closed early differs: it leaves the
  // scale at 0.
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(Reported("RewardGiven").empty());
  ASSERT_TRUE(Press("OkaySoundSetup"));
  EXPECT_FALSE(Shown(gp.noVideoNotice));
  EXPECT_TRUE(Shown(gp.GameOver));
}

TEST_F(GamePlayRewardsTest, DoublingPaysAnotherHundredCountsToTwoHundredAndIsOfferedOnce) {
  SetPref(PrefKeys::kCoins, 250);
  GamePlay& gp = Play();
  Complete();
  engine.RunFrames(70);
  // The 250 coins saved before plus 100 for completing the level. The doubling adds 100 more,
  // which makes the 450 below.
  ASSERT_EQ(Pref(PrefKeys::kCoins), 350);
  ASSERT_TRUE(ButtonOf(gp.DoubleCoins_Button).Click());
  EXPECT_TRUE(Shown(gp.doubleCoinsOffer));
  AdsWill(rw::AdOutcome::Fill);
  ASSERT_TRUE(Press("DoubleReward"));
  // Steps one frame at a time and stops on the frame that pays, so the recount can be recorded
  // from its start further down. The limit of 240 frames ends the loop if no reward comes.
  for (int frame = 0; frame < 240 && Pref(PrefKeys::kCoins) == 350; ++frame) engine.RunFrame();
  EXPECT_EQ(Pref(PrefKeys::kCoins), 450);
  EXPECT_FALSE(Shown(gp.doubleCoinsOffer));
  EXPECT_FALSE(Shown(gp.DoubleCoins_Button));
  EXPECT_TRUE(Shown(gp.LevelComplete));
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  {
    // The panel closes up where the button was: the coins meet the next button as the rows around it met it.
    const rw::Vec2 screen(1280, 720);
    const rw::Rect coins = rw::LayoutRect(gp.LevelCompleteCoinsText->gameObject(), screen);
    const rw::Rect next = rw::LayoutRect(*rw::FindByPath("/PanelsCanvas/LevelComplete/Window/nextButtonGO"), screen);
    const rw::Rect window = rw::LayoutRect(*rw::FindByPath("/PanelsCanvas/LevelComplete/Window"), screen);
    // The gap is the bottom edge of the coins less the top edge of the button below. It must lie
    // between 0 and 40: at 0 or less they would touch or overlap.
    EXPECT_LT(coins.min.y - next.max.y, 40) << "no hole between the coins and the next button";
    EXPECT_GT(coins.min.y - next.max.y, 0);
    EXPECT_LT(window.size().y, 760 - 100) << "the panel is shorter by the button";
  }
  std::vector<std::string> shown;
  // Keeps each new text of the label once, in order. Game time is stopped at this point, so the
  // count also has to run without it.
  for (int frame = 0; frame < 70; ++frame) {
    engine.RunFrame();
    if (shown.empty() || shown.back() != gp.LevelCompleteCoinsText->text) shown.push_back(gp.LevelCompleteCoinsText->text);
  }
  EXPECT_NE(std::find(shown.begin(), shown.end(), "+00"), shown.end()) << "counted again from the start";
  // A value just short of the total shows that the label counts up to 200 instead of jumping
  // there.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "+196"), shown.end());
  EXPECT_EQ(shown.back(), "+200");
  EXPECT_TRUE(Reported("RewardGiven").empty()) << "the doubling sends no report";
}

TEST_F(GamePlayRewardsTest, DoublingWithoutAVideoKeepsThePanelStoppedWithTheNoticeOnTop) {
  GamePlay& gp = Play();
  Complete();
  ASSERT_TRUE(ButtonOf(gp.DoubleCoins_Button).Click());
  AdsWill(rw::AdOutcome::Fail);
  ASSERT_TRUE(Press("DoubleReward"));
  engine.RunFrames(2);
  EXPECT_TRUE(Shown(gp.LevelComplete));
  EXPECT_TRUE(Shown(gp.noVideoNotice));
  // Unlike a continue that finds no video, this one leaves game time stopped, and the coins stay
  // at the 100 paid for completing.
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  EXPECT_EQ(Pref(PrefKeys::kCoins), 100);
  ASSERT_TRUE(Press("OkaySoundSetup")) << "the pop-up's OK is above the confirmation";
  EXPECT_FALSE(Shown(gp.noVideoNotice));
}

// Starts from one life, so the rewards read 1 + 3 = 4 and then 4 + 3 = 7, and the request that
// finds no video leaves 7.
TEST_F(GamePlayRewardsTest, ExtraLivesAddThreeAtOnceAndANoVideoAsksAgain) {
  GamePlay& gp = Play();
  gp.rules().SetLives(1);
  AdsWill(rw::AdOutcome::Fill);
  ASSERT_TRUE(Press("WatchAdForHealth"));
  // The frame the reward comes in, the label shows it already: its own step ran before the reward.
  bool sawFour = false;
  // The label is compared inside the loop because only the frame of the reward tells: one frame
  // later it would be right even if it lagged behind.
  for (int frame = 0; frame < 240 && !sawFour; ++frame) {
    engine.RunFrame();
    if (gp.rules().lives() == 4) {
      sawFour = true;
      EXPECT_EQ(gp.LivesText->text, "4");
    }
  }
  ASSERT_TRUE(sawFour);
  ASSERT_TRUE(Press("WatchAdForHealth"));
  RunRealSeconds(kVideoSeconds);
  EXPECT_EQ(gp.rules().lives(), 7) << "no limit of its own";

  AdsWill(rw::AdOutcome::NoFill);
  ASSERT_TRUE(Press("WatchAdForHealth"));
  engine.RunFrames(2);
  EXPECT_TRUE(Shown(gp.watchAnotherOffer));
  EXPECT_EQ(gp.rules().lives(), 7);
  // Yes asks again; No would just close it.
  const size_t asked = AdRequests();
  ASSERT_TRUE(Press("WatchAdForHealth"));
  EXPECT_FALSE(Shown(gp.watchAnotherOffer));
  // Counted from just before the press, so the three earlier requests don't matter.
  EXPECT_EQ(AdRequests(), asked + 1);
}

// The failure comes while the video is still running. A reward paid regardless would lift the
// lives from 0 to 3 and could show the offer again on a failed level.
TEST_F(GamePlayRewardsTest, ExtraLivesOnlyCountWhileTheAttemptGoesOn) {
  GamePlay& gp = Play();
  AdsWill(rw::AdOutcome::Fill);
  ASSERT_TRUE(Press("WatchAdForHealth"));
  gp.ControlsActive(false);
  EXPECT_FALSE(Shown(gp.extraLivesOffer)) << "hidden with the in-level controls";
  gp.rules().SetLives(0);
  gp.LevelFailedAction();
  RunRealSeconds(kVideoSeconds);
  EXPECT_EQ(gp.rules().lives(), 0) << "a video ending after the failure gives nothing";
  EXPECT_FALSE(Shown(gp.extraLivesOffer));
}

// ---- the game behind a video ----

enum class VideoEnd { Watched, ClosedEarly, NoVideoThenNo };

// The outcome is how the request is answered, the end is what the test does after that. Two cases
// share the same outcome and differ only in how the video is left.
struct HoldCase {
  const char* name;
  rw::AdOutcome outcome;
  VideoEnd end;
  int livesAfter;
};

class GamePlayVideoHoldTest : public GamePlayRewardsTest, public ::testing::WithParamInterface<HoldCase> {
 protected:
  rw::RewardedOverlay& Video() { return *rw::ActiveServices().ads->Overlay(); }
};

TEST_P(GamePlayVideoHoldTest, TheExtraLivesVideoStopsTheGameAndPlayGoesOnWhereItStood) {
  const HoldCase& c = GetParam();
  GamePlay& gp = Play();
  gp.rules().SetLives(1);
  TimerGame& countdown = Countdown();
  // Less than the video lasts: the clock used to run out under it.
  countdown.currentTimeLeft = 2;
  rw::GameObject* ball = rw::FindWithTag("Player");
  ASSERT_NE(ball, nullptr);
  AdsWill(c.outcome);
  ASSERT_TRUE(Press("WatchAdForHealth"));
  // The frame of the tap: a video stops the game at once, a failed one's offer when its answer comes.
  engine.RunFrame();
  // Position and clock are taken after the frame of the tap, since that frame may still move both.
  // From here on neither may change until the game is released.
  const rw::Vec3 stood = ball->transform().position();
  const float left = countdown.currentTimeLeft;
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  // A key held while the video is up rolls nothing, then or afterwards.
  engine.input().SetAxis(rw::InputSource::Script, "Vertical", 1);
  RunRealSeconds(1);
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  EXPECT_EQ(countdown.currentTimeLeft, left);
  EXPECT_LT(glm::distance(ball->transform().position(), stood), 1e-3f);

  switch (c.end) {
    case VideoEnd::Watched:
      // The limit of 300 frames keeps a video that never ends from hanging the test. The checks on
      // lives and time scale would then fail.
      for (int frame = 0; frame < 300 && Video().IsShowing(); ++frame) engine.RunFrame();
      engine.RunFrames(2);
      break;
    case VideoEnd::ClosedEarly:
      // One real second has passed, and the video must still be up, or closing it early would test
      // nothing.
      ASSERT_TRUE(Video().IsShowing());
      Video().CloseEarly();
      engine.RunFrames(2);
      break;
    case VideoEnd::NoVideoThenNo:
      ASSERT_TRUE(Shown(gp.watchAnotherOffer));
      RunRealSeconds(2);
      EXPECT_EQ(rw::Time::TimeScale(), 0.0f) << "the offer to try again holds the game too";
      EXPECT_EQ(countdown.currentTimeLeft, left);
      ASSERT_TRUE(rw::FindByPath("/PanelsCanvas/DoYouReallyWannaWatchAd/Window/NoButton")
                      ->GetComponent<rw::Button>()
                      ->Click());
      engine.RunFrames(2);
      break;
  }
  EXPECT_EQ(gp.rules().lives(), c.livesAfter);
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  // The tolerance covers the few frames that run between the release and this check.
  EXPECT_NEAR(countdown.currentTimeLeft, left, 0.05f) << "the clock goes on from where it stood";
  EXPECT_FALSE(countdown.LevelFailedCheck);
  EXPECT_FALSE(Shown(gp.GameOver));
  EXPECT_EQ(rw::Input::GetAxis("Vertical"), 0.0f) << "what was held under the video is let go";
  EXPECT_TRUE(Reported("RewardFail").empty()) << "the extra lives send no report";
  RunGameSeconds(0.5);
  // Half a second of play must take more than 0.4 s off the clock. From 1.9, for example, it has
  // to fall below 1.5, which is still short of running out.
  EXPECT_LT(countdown.currentTimeLeft, left - 0.4f);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, GamePlayVideoHoldTest,
    ::testing::Values(HoldCase{"Watched", rw::AdOutcome::Fill, VideoEnd::Watched, 4},
                      HoldCase{"ClosedEarly", rw::AdOutcome::Fill, VideoEnd::ClosedEarly, 1},
                      HoldCase{"NoVideoThenNotAgain", rw::AdOutcome::NoFill, VideoEnd::NoVideoThenNo, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GamePlayRewardsTest, AContinueVideoClosedEarlyReportsNoRewardAndLeavesTheFailurePanelAsItWas) {
  GamePlay& gp = Play();
  Fail(false);
  AdsWill(rw::AdOutcome::Fill);
  ASSERT_TRUE(Press("Reward"));
  RunRealSeconds(1);
  rw::ActiveServices().ads->Overlay()->CloseEarly();
  // Two seconds are longer than the wait before a continue, so a continue started by mistake would
  // show by now. With the second before, three have passed since the tap, and the button's
  // two-second guard is over for the next press.
  RunRealSeconds(2);
  EXPECT_EQ(Reported("RewardFail"), std::vector<std::string>{"None"});
  EXPECT_TRUE(Reported("RewardGiven").empty());
  EXPECT_TRUE(Shown(gp.GameOver));
  EXPECT_FALSE(Shown(gp.noVideoNotice)) << "the player closed it: no pop-up says no video was found";
  EXPECT_FALSE(Shown(gp.continueCover));
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f) << "the panel keeps game time stopped";
  EXPECT_EQ(gp.rules().lives(), 0);

  // The offer stands: a video watched to its end continues the level.
  ASSERT_TRUE(Press("Reward"));
  // The video, the second of waiting, and a tenth to spare.
  RunRealSeconds(kVideoSeconds + 1.1);
  EXPECT_FALSE(Shown(gp.GameOver));
  EXPECT_EQ(gp.rules().lives(), 3);
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
}

// ---- no internet ----

// Whether any button on `panel` is overlapped by the notice.
bool NoticeOverlapsAButton(const rw::GameObject& notice, const rw::GameObject& panel, const rw::Vec2& screen) {
  // Both rectangles are laid out for the screen size passed in, so one run can try several shapes
  // of screen.
  const rw::Rect n = rw::LayoutRect(notice, screen);
  // Passing true takes in inactive children. Panels that are hidden at the moment are measured
  // too, and would otherwise have no buttons to check.
  for (const rw::Button* b : panel.GetComponentsInChildren<rw::Button>(true)) {
    const rw::Rect r = rw::LayoutRect(b->gameObject(), screen);
    // Strict comparisons let edges touch: a notice ending at x = 100 and a button starting at 100
    // don't overlap. All four must hold, so a gap along one axis is enough to clear a button.
    if (n.min.x < r.max.x && r.min.x < n.max.x && n.min.y < r.max.y && r.min.y < n.max.y) return true;
  }
  return false;
}

TEST_F(GamePlayRewardsTest, WithoutInternetNoVideoIsAskedForAndTheNoticeLeavesEveryPanelUsable) {
  GamePlay& gp = Play();
  SetOnline(false);
  ASSERT_TRUE(Press("WatchAdForHealth"));
  EXPECT_TRUE(Shown(gp.noInternetNotice));
  RunGameSeconds(1.05);
  EXPECT_FALSE(Shown(gp.noInternetNotice)) << "a second of game time during play";

  Fail(false);
  ASSERT_TRUE(Press("Reward"));
  EXPECT_TRUE(Shown(gp.noInternetNotice));
  RunRealSeconds(3);
  EXPECT_TRUE(Shown(gp.noInternetNotice)) << "it waits for game time, which the panel stopped";
  // Covers both presses, the one during play and the one on the failure panel.
  EXPECT_EQ(AdRequests(), 0u);
  for (const char* op : {"GameplayToMainMenu", "RestartForPausedAndLevelFailed"}) {
    const rw::Button* button = rw::FindButtonFor(engine.scene(), op, nullptr);
    EXPECT_NE(button, nullptr) << op << " is covered";
  }
  // A 16:9 screen, a wider one, a 4:3 one and an upright one, as the notice and the panels may
  // shift against each other with the shape.
  for (const rw::Vec2 screen : {rw::Vec2{1280, 720}, rw::Vec2{2400, 1080}, rw::Vec2{1024, 768}, rw::Vec2{720, 1280}}) {
    for (const auto* panel : {&gp.GameOver, &gp.LevelComplete, &gp.PausePanel, &gp.doubleCoinsOffer,
                              &gp.noVideoNotice, &gp.watchAnotherOffer}) {
      EXPECT_FALSE(NoticeOverlapsAButton(*gp.noInternetNotice, **panel, screen))
          << (*panel)->name << " at " << screen.x << "x" << screen.y;
    }
  }
}

// ---- the reward button's guard ----

TEST_F(GamePlayRewardsTest, TheRewardButtonTakesNoSecondTapWithinTwoRealSeconds) {
  GamePlay& gp = Play();
  // Being offline keeps a video from opening over the panel, so only the guard can refuse the
  // second tap.
  SetOnline(false);
  Fail(false);
  ASSERT_TRUE(Press("Reward"));
  EXPECT_FALSE(ButtonOf(gp.rewardButton).interactable);
  RunRealSeconds(1.9);
  EXPECT_FALSE(Press("Reward"));
  // 1.9 + 0.15 = 2.05 s of real time since the tap, just past the guard.
  RunRealSeconds(0.15);
  EXPECT_TRUE(Press("Reward"));
}

// ---- late results ----

TEST_F(GamePlayRewardsTest, AVideoEndingAfterTheLevelWasLeftIsDropped) {
  for (const bool continueOffer : {true, false}) {
    SCOPED_TRACE(continueOffer ? "continue" : "extra lives");
    // Both rounds share one fixture, so the log and the reports are emptied to make the counts
    // below belong to this round alone.
    log.Clear();
    analytics().Clear();
    GamePlay& gp = Play();
    AdsWill(rw::AdOutcome::Fill);
    if (continueOffer) {
      Fail(false);
      ASSERT_TRUE(Press("Reward"));
    } else {
      ASSERT_TRUE(Press("WatchAdForHealth"));
    }
    // Called directly rather than through a button, with the video still up.
    gp.RestartForPausedAndLevelFailed();
    engine.RunFrame();
    // The old controller is compared by address only. Later checks go through game(), which gives
    // the new level's.
    ASSERT_NE(GamePlay::Instance.get(), &gp);
    RunRealSeconds(kVideoSeconds + 1.5);
    EXPECT_EQ(log.Count(kDroppedLine), 1);
    // The new attempt keeps its own three lives. Extra lives paid late would make six.
    EXPECT_EQ(game().rules().lives(), 3);
    EXPECT_FALSE(Shown(game().continueCover));
    EXPECT_TRUE(Reported("RewardGiven").empty());
  }
}

}  // namespace
