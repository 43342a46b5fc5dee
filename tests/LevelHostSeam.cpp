// The level's pieces talk to whatever hosts the level, through the host's interface alone: a stand-in host sees
// every report, answers their questions, and no gameplay controller is needed. And the rules the controller keeps:
// one result per attempt, a continue that starts the next, lives lost that stay counted.
#include <algorithm>
#include <string>
#include <vector>

#include "actors/Checkpoint.h"
#include "actors/CheckpointPulse.h"
#include "actors/CurrentLevelDetection.h"
#include "actors/LevelHost.h"
#include "actors/TimerGame.h"
#include "gameplay/LevelRules.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Text.h"
#include "tests/EngineFixture.h"

namespace {

// Records what a level's pieces tell their host, so that the tests can compare whole sequences of
// reports. On Awake the host offers itself, and the pieces then reach it through LevelHost. Most
// reports go to one list of words in the order they arrive, while the countdown's seconds go to a
// list of their own. A test can set the answer to whether a result is on its way. The last tests
// leave the host out and drive LevelRules directly.
class StandInHost : public rw::Component, public LevelHost {
 public:
  void Awake() override { Offer(*this); }
  void BallFell() override { heard.push_back("fell"); }
  void FinishReached(rw::GameObject&, rw::GameObject*) override { heard.push_back("finish"); }
  void CheckpointPassed() override { heard.push_back("checkpoint"); }
  void GemPicked(int index) override { heard.push_back("gem " + std::to_string(index)); }
  void ExtraLivesOfferEarned() override { heard.push_back("offer"); }
  void RespawnWanted() override { heard.push_back("respawn"); }
  void BallOnPipe(bool onPipe) override { heard.push_back(onPipe ? "pipe" : "off pipe"); }
  void CountdownWarning() override { heard.push_back("warning"); }
  void CountdownTick(int secondsLeft) override { ticks.push_back(secondsLeft); }
  void CountdownRanOut() override { heard.push_back("ran out"); }
  void TutorialCardRead() override { heard.push_back("card read"); }
  bool ResultOnItsWay() const override { return resultOnItsWay; }
  int LevelIndex() const override { return 6; }

  std::vector<std::string> heard;
  std::vector<int> ticks;
  bool resultOnItsWay = false;
};

class LevelHostSeam : public EngineTest {
 protected:
  // The tests call this before they make the pieces, even where they ignore the result, so that a
  // host is there to be found.
  StandInHost& Host() { return *Make("Host")->AddComponent<StandInHost>(); }
  // A checkpoint gate at the origin, and a ball sent through it along z.
  rw::GameObject* GateWithBallComing() {
    rw::GameObject* gate = Make("Checkpoint");
    // As a trigger the gate notices the ball without stopping it, so the ball can go on through.
    gate->AddComponent<rw::BoxCollider>()->isTrigger = true;
    gate->AddComponent<Checkpoint>();
    rw::GameObject* ball = Make("Ball");
    ball->tag = "Player";
    ball->AddComponent<rw::SphereCollider>();
    // Without gravity the ball keeps to its straight line: from z = -3 at 6 units a second it
    // reaches the gate's centre in half a second.
    ball->AddComponent<rw::Rigidbody>()->useGravity = false;
    ball->transform().SetPosition({0, 0, -3});
    ball->GetComponent<rw::Rigidbody>()->SetVelocity({0, 0, 6});
    return gate;
  }
};

class CountdownToHost : public LevelHostSeam, public ::testing::WithParamInterface<bool> {};

TEST_P(CountdownToHost, WarnsAndRunsOutToTheHostUnlessAResultIsOnItsWay) {
  const bool onItsWay = GetParam();
  StandInHost& host = Host();
  host.resultOnItsWay = onItsWay;
  auto* timer = Make("Countdown")->AddComponent<TimerGame>();
  // The countdown starts just above ten, so the warning falls inside the run. Stopping at 11
  // seconds leaves it most of a second past zero, where a repeated report would show up in the
  // list.
  timer->currentTimeLeft = 10.1f;
  while (rw::Time::Now() < 11) engine.RunFrame();
  const std::vector<std::string> expected =
      onItsWay ? std::vector<std::string>{"warning"} : std::vector<std::string>{"warning", "ran out"};
  EXPECT_EQ(host.heard, expected);
  // The timer marks the level as failed only when it reports running out. With a result already on
  // its way it does neither.
  EXPECT_EQ(timer->LevelFailedCheck, !onItsWay);
}

INSTANTIATE_TEST_SUITE_P(ResultOnItsWay, CountdownToHost, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

// Each of the last ten seconds ticks once, the clock red through them and its own colour before; a refill that
// puts the time back above ten clears the red and has the ticks come again.
TEST_F(LevelHostSeam, TheLastTenSecondsTickOnceEachWithTheClockRed) {
  StandInHost& host = Host();
  auto* timer = Make("Countdown")->AddComponent<TimerGame>();
  rw::Text* clock = Make("Clock")->AddComponent<rw::Text>();
  const rw::Color own{0.2f, 0.9f, 0.3f, 1};
  clock->color = own;
  timer->TimeValue = clock;
  timer->currentTimeLeft = 12.5f;
  while (timer->currentTimeLeft > 10.5f) engine.RunFrame();
  EXPECT_TRUE(host.ticks.empty());
  EXPECT_EQ(clock->color, own);
  while (timer->currentTimeLeft > 5.5f) engine.RunFrame();
  EXPECT_EQ(host.ticks, (std::vector<int>{10, 9, 8, 7, 6}));
  EXPECT_EQ(clock->color, TimerGame::kLastSecondsColour);
  while (rw::Time::Now() < 14) engine.RunFrame();
  EXPECT_EQ(host.ticks, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1})) << "no tick at zero";

  timer->Refill(11);
  engine.RunFrame();
  EXPECT_EQ(clock->color, own);
  // The first countdown's ticks are dropped so that the list shows only those that come again
  // after the refill.
  host.ticks.clear();
  while (timer->currentTimeLeft > 8.5f) engine.RunFrame();
  EXPECT_EQ(host.ticks, (std::vector<int>{10, 9}));
}

TEST_F(LevelHostSeam, ACheckpointTheBallPassesIsReportedOnceAndItsResetAsksForTheRespawn) {
  StandInHost& host = Host();
  rw::GameObject* gate = GateWithBallComing();
  auto* checkpoint = gate->GetComponent<Checkpoint>();
  for (int frame = 0; frame < 120; ++frame) engine.RunFrame();
  checkpoint->Reset();
  // The whole list is compared, so a second report of the same pass would fail here, as would a
  // respawn asked for before the reset.
  EXPECT_EQ(host.heard, (std::vector<std::string>{"checkpoint", "respawn"}));
  EXPECT_EQ(Checkpoint::lastPoint.get(), &gate->transform());
}

// The glow flashes once where the marker was: shown and swelling as the ball passes, gone within its half second,
// its own size kept for the next load.
TEST_F(LevelHostSeam, APassedCheckpointsGlowSwellsOnceAndIsGone) {
  Host();
  rw::GameObject* gate = GateWithBallComing();
  rw::GameObject* marker = Make("Marker", gate);
  rw::GameObject* glow = Make("Glow", gate);
  // The glow starts hidden, so a frame that finds it active belongs to the flash.
  glow->SetActive(false);
  gate->AddComponent<CheckpointPulse>()->glow = glow;
  float largest = 0;
  bool shownWithMarker = false;
  // The flash is over before the loop ends, so its size and the marker's state are sampled after
  // every frame and not once at the end.
  for (int frame = 0; frame < 120; ++frame) {
    engine.RunFrame();
    if (!glow->activeSelf()) continue;
    largest = std::max(largest, glow->transform().localScale().x);
    shownWithMarker = shownWithMarker || marker->activeSelf();
  }
  // Frames may fall on either side of the peak, so four fifths of the full growth is enough.
  EXPECT_GT(largest, 1 + 0.8f * CheckpointPulse::kGrowth) << "it swells";
  EXPECT_FALSE(shownWithMarker) << "the glow takes the hidden marker's place";
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_EQ(glow->transform().localScale(), rw::Vec3(1));
}

TEST_F(LevelHostSeam, TheLevelLabelNamesTheHostsLevel) {
  Host();
  rw::GameObject* label = Make("LevelNumber");
  rw::Text* text = Make("Text", label)->AddComponent<rw::Text>();
  label->AddComponent<CurrentLevelDetection>();
  engine.RunFrame();
  // The host's LevelIndex is 6 and counts from zero, so the label reads 6 + 1 = 7.
  EXPECT_EQ(text->text, "Level No: 7");
}

TEST(LevelRulesTest, AnAttemptEndsOnceAndAContinueStartsTheNext) {
  using Result = LevelRules::Result;
  LevelRules rules;
  rules.SetLives(LevelRules::kStartLives);
  EXPECT_TRUE(rules.IsPlaying());
  // Decide returns true only to the call that settles the attempt. A later one gets false and
  // leaves the stored result as it was.
  EXPECT_TRUE(rules.Decide(Result::Failure));
  EXPECT_FALSE(rules.Decide(Result::Completion)) << "the attempt has its result";
  EXPECT_EQ(rules.result(), Result::Failure);

  // With no lives left, the next attempt starts again with kStartLives and is open for a new
  // result.
  rules.SetLives(0);
  rules.BeginNextAttempt();
  EXPECT_EQ(rules.lives(), LevelRules::kStartLives);
  EXPECT_TRUE(rules.Decide(Result::Completion)) << "the continue's attempt decides again";

  EXPECT_TRUE(rules.Leave());
  EXPECT_FALSE(rules.Leave()) << "the level is left once";
  // Leaving is final: beginning another attempt afterwards does not reopen the decision.
  rules.BeginNextAttempt();
  EXPECT_FALSE(rules.Decide(Result::Failure)) << "nothing decides on the way out";
}

TEST(LevelRulesTest, LivesLostStayCountedAcrossAContinueAndNeverOverflow) {
  LevelRules rules;
  rules.SetLives(1);
  rules.SetOnPipe(true);
  rules.LoseLife();
  EXPECT_EQ(rules.lives(), 0);
  EXPECT_FALSE(rules.onPipe()) << "a fall leaves the pipe";
  rules.BeginNextAttempt();
  rules.LoseLife();
  // One life was lost on each side of the continue. The continue refills the lives but leaves this
  // count alone, so it reads 1 + 1 = 2.
  EXPECT_EQ(rules.livesLost(), 2);

  // This is the largest 32-bit signed int. Adding 3 must stop there, since signed overflow is
  // undefined in C++.
  rules.SetLives(2147483647);
  rules.AddLives(3);
  EXPECT_EQ(rules.lives(), 2147483647);
}

TEST(LevelRulesTest, OnlyTheAwaitedPanelsAreDueAndEachIsShownOnce) {
  using Result = LevelRules::Result;
  LevelRules rules;
  EXPECT_FALSE(rules.ResultOnItsWay());
  // AwaitPanel replaces whatever was awaited, while AlsoAwaitPanel adds to it. After the three
  // calls here both panels are due, and a result counts as on its way until both have been shown.
  rules.AwaitPanel(Result::Failure);
  rules.AwaitPanel(Result::Completion);
  EXPECT_FALSE(rules.PanelAwaited(Result::Failure)) << "a later result's panel replaces the earlier";
  EXPECT_TRUE(rules.PanelAwaited(Result::Completion));
  rules.AlsoAwaitPanel(Result::Failure);
  EXPECT_TRUE(rules.PanelAwaited(Result::Failure));
  rules.PanelShown(Result::Failure);
  rules.PanelShown(Result::Completion);
  EXPECT_FALSE(rules.ResultOnItsWay());
}

}  // namespace
