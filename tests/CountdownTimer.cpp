// The level countdown: its display, the warning a quarter second after ten seconds are left, the run-out that
// stops the ball and fails the level once, the refill that starts it again, the pause that freezes it; the
// countdown of the shipped scene on the HUD; and the component that silences the listener.
#include <string>

#include "GamePlayWorld.h"
#include "actors/TimerGame.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

class CountdownTimer : public GamePlayWorld {
 protected:
  // The controller, a ball in play and a countdown starting at `start`; the first frame is the caller's.
  TimerGame& Countdown(float start) {
    Build();
    ball = RollingBall(balls[0]);
    display = Make("TimeValue")->AddComponent<rw::Text>();
    display->text = "--:--";
    timer = Make("Countdown")->AddComponent<TimerGame>();
    timer->currentTimeLeft = start;
    timer->TimeValue = display;
    return *timer;
  }

  rw::Rigidbody* RollingBall(rw::GameObject* object) {
    object->AddComponent<rw::SphereCollider>();
    auto* body = object->AddComponent<rw::Rigidbody>();
    body->useGravity = false;
    return body;
  }

  // Runs frames until the countdown has started its warning; returns the game time it did.
  double RunToWarning() {
    while (timer->isOneTime) engine.RunFrame();
    return rw::Time::Now();
  }

  // What the life refill of the rewarded continue does to the countdown, and to the clock the panel stopped.
  void Refill() {
    rw::Time::SetTimeScale(1);
    timer->Refill(150);
  }

  rw::Rigidbody* ball = nullptr;
  rw::Text* display = nullptr;
  TimerGame* timer = nullptr;
};

TEST(CountdownDisplay, MinutesAndSecondsAreEachRoundedDown) {
  struct Case {
    float seconds;
    const char* shown;
  };
  const Case cases[] = {{150, "02:30"},  {149.98f, "02:29"}, {60, "01:00"}, {59.999f, "00:59"},
                        {9.5f, "00:09"}, {0.4f, "00:00"},    {0, "00:00"},  {6000, "100:00"},
                        {1e30f, "999:59"}};
  for (const Case& c : cases) EXPECT_EQ(TimerGame::Display(c.seconds), c.shown) << c.seconds;
}

TEST_F(CountdownTimer, AStartOf150Shows0229AfterTheFirstFrame) {
  Countdown(150);
  engine.RunFrame();
  EXPECT_EQ(display->text, "02:29");
  EXPECT_EQ(TimerGame::Instance.get(), timer);
}

class CountdownWarning : public CountdownTimer, public ::testing::WithParamInterface<bool> {};

TEST_P(CountdownWarning, SoundsOnceAQuarterSecondAfterTenSecondsAreLeftWhenSoundIsOn) {
  const bool soundOn = GetParam();
  SetPref(PrefKeys::kSound, soundOn ? PrefKeys::kSettingOn : PrefKeys::kSettingOff);
  Countdown(10.5f);
  engine.RunFrame();
  EXPECT_TRUE(timer->isOneTime);
  const double warned = RunToWarning();
  EXPECT_LE(timer->currentTimeLeft, TimerGame::kWarningAt);
  EXPECT_GT(timer->currentTimeLeft, TimerGame::kWarningAt - 0.02f);
  RunGameSeconds(TimerGame::kWarningDelay - 0.02);
  EXPECT_FALSE(gp->countdownWarningSound->isPlaying());
  RunGameSeconds(warned + TimerGame::kWarningDelay + 0.02 - rw::Time::Now());
  EXPECT_EQ(gp->countdownWarningSound->isPlaying(), soundOn);
  gp->countdownWarningSound->Stop();
  RunGameSeconds(5);
  EXPECT_FALSE(gp->countdownWarningSound->isPlaying()) << "once, and not retried";
}

TEST_P(CountdownWarning, EachOfTheLastSecondsTicksWhenSoundIsOnAndTheClockTurnsRed) {
  const bool soundOn = GetParam();
  SetPref(PrefKeys::kSound, soundOn ? PrefKeys::kSettingOn : PrefKeys::kSettingOff);
  Countdown(10.5f);
  engine.RunFrame();
  EXPECT_NE(display->color, TimerGame::kLastSecondsColour);
  int ticks = 0;
  while (timer->currentTimeLeft > 7.5f) {
    engine.RunFrame();
    if (!gp->countdownTickSound->isPlaying()) continue;
    ++ticks;
    gp->countdownTickSound->Stop();
  }
  EXPECT_EQ(ticks, soundOn ? 3 : 0) << "at 10, 9 and 8 seconds left";
  EXPECT_EQ(display->color, TimerGame::kLastSecondsColour);

  gp->LevelFailedAction();  // as the last life lost: its panel is two seconds away
  while (timer->currentTimeLeft > 6.2f) {
    engine.RunFrame();
    if (!gp->countdownTickSound->isPlaying()) continue;
    ++ticks;
    gp->countdownTickSound->Stop();
  }
  EXPECT_EQ(ticks, soundOn ? 3 : 0) << "no tick while a result is on its way";
}

INSTANTIATE_TEST_SUITE_P(Sound, CountdownWarning, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

class CountdownLowStart : public CountdownTimer, public ::testing::WithParamInterface<float> {};

TEST_P(CountdownLowStart, WarnsInTheFirstFrameAndAtOrBelowZeroFailsThere) {
  const float start = GetParam();
  const bool fails = start <= 0;
  Countdown(start);
  engine.RunFrame();
  EXPECT_FALSE(timer->isOneTime) << "the warning has started";
  EXPECT_EQ(timer->LevelFailedCheck, fails);
  EXPECT_EQ(ball->isKinematic, fails);
  if (!fails) return;
  EXPECT_EQ(timer->currentTimeLeft, 0);
  EXPECT_EQ(display->text, "--:--") << "nothing at or above zero was computed";
}

INSTANTIATE_TEST_SUITE_P(Start, CountdownLowStart, ::testing::Values(10.0f, 3.0f, 0.0f, -5.0f));

TEST_F(CountdownTimer, TheRunOutStopsTheBallAndFailsOnceUntilARefillStartsTheCountAgain) {
  Countdown(1);
  RunGameSeconds(1.1);
  EXPECT_TRUE(timer->LevelFailedCheck);
  EXPECT_EQ(timer->currentTimeLeft, 0);
  EXPECT_EQ(display->text, "00:00");
  EXPECT_TRUE(ball->isKinematic) << "nothing rolls on into a dead zone once the attempt is over";
  gp->countdownWarningSound->Stop();

  // A ball that comes into play later keeps rolling: the run-out is not reported again.
  rw::Rigidbody* later = RollingBall(Make("Later"));
  later->gameObject().tag = "Player";
  RunGameSeconds(2.1);
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f) << "the failure panel, 2 s after the run-out, stops the clock";
  EXPECT_EQ(timer->currentTimeLeft, 0);
  EXPECT_TRUE(timer->LevelFailedCheck);
  EXPECT_FALSE(later->isKinematic);

  Refill();
  engine.RunFrame();
  EXPECT_EQ(display->text, "02:29");
  EXPECT_FALSE(ball->isKinematic) << "the stopped ball rolls again";
  RunGameSeconds(139);
  EXPECT_TRUE(timer->isOneTime);
  RunGameSeconds(1.3);
  EXPECT_FALSE(timer->isOneTime) << "a fresh warning at ten seconds";
  EXPECT_TRUE(gp->countdownWarningSound->isPlaying());
  RunGameSeconds(10);
  EXPECT_TRUE(timer->LevelFailedCheck);
  EXPECT_TRUE(later->isKinematic) << "the second run-out is reported";
}

class CountdownPendingResult : public CountdownTimer,
                               public ::testing::WithParamInterface<LevelRules::Result> {};

TEST_P(CountdownPendingResult, ARunOutWhileAResultIsOnItsWayReportsNothing) {
  Countdown(0.5f);
  gp->rules().AwaitPanel(GetParam());
  RunGameSeconds(1);
  EXPECT_EQ(timer->currentTimeLeft, 0);
  EXPECT_FALSE(timer->LevelFailedCheck);
  EXPECT_FALSE(ball->isKinematic);
  // The pending result's panel is up: its own flag is cleared, and the clock still adds nothing.
  gp->rules().PanelShown(GetParam());
  RunGameSeconds(1);
  EXPECT_FALSE(timer->LevelFailedCheck);
  EXPECT_FALSE(ball->isKinematic);
}

INSTANTIATE_TEST_SUITE_P(Result, CountdownPendingResult,
                         ::testing::Values(LevelRules::Result::Failure, LevelRules::Result::Completion),
                         [](const auto& info) { return info.index == 0 ? "Failure" : "Completion"; });

TEST_F(CountdownTimer, WhilePausedTheDisplayAndTheWarningWait) {
  Countdown(10.1f);
  const double warned = RunToWarning();
  const std::string shown = display->text;
  const float left = timer->currentTimeLeft;
  rw::Time::SetTimeScale(0);
  engine.RunFrames(120);
  EXPECT_EQ(display->text, shown);
  EXPECT_EQ(timer->currentTimeLeft, left);
  EXPECT_FALSE(gp->countdownWarningSound->isPlaying()) << "the warning's delay is game time";
  rw::Time::SetTimeScale(1);
  RunGameSeconds(warned + TimerGame::kWarningDelay + 0.02 - rw::Time::Now());
  EXPECT_TRUE(gp->countdownWarningSound->isPlaying());
}

// The shipped scene: the level in play counts on the HUD from its own start value.
TEST_F(EngineTest, TheShownLevelsCountdownShowsOnTheHud) {
  rw::ScopedServices services;
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 1);
  engine.LoadBuildList();
  engine.LoadNow("Ball Balancing");
  engine.RunFrame();
  ASSERT_TRUE(TimerGame::Instance);
  EXPECT_EQ(TimerGame::Instance->gameObject().Path(), "/Levels_Container/Level02/Countdown");
  EXPECT_EQ(rw::FindByPath("/Canvas/TimerUI/TimeValue")->GetComponent<rw::Text>()->text, "01:36");
}

}  // namespace
