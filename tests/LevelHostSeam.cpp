// The level's pieces talk to whatever hosts the level, through the host's interface alone: a stand-in host sees
// every report, answers their questions, and no gameplay controller is needed. And the rules the controller keeps:
// one result per attempt, a continue that starts the next, lives lost that stay counted.
#include <string>
#include <vector>

#include "actors/Checkpoint.h"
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

class StandInHost : public rw::Component, public LevelHost {
 public:
  void Awake() override { Offer(*this); }
  void BallFell() override { heard.push_back("fell"); }
  void FinishReached(rw::GameObject&, rw::GameObject*) override { heard.push_back("finish"); }
  void CheckpointPassed() override { heard.push_back("checkpoint"); }
  void ExtraLivesOfferEarned() override { heard.push_back("offer"); }
  void RespawnWanted() override { heard.push_back("respawn"); }
  void BallOnPipe(bool onPipe) override { heard.push_back(onPipe ? "pipe" : "off pipe"); }
  void CountdownWarning() override { heard.push_back("warning"); }
  void CountdownRanOut() override { heard.push_back("ran out"); }
  void TutorialCardRead() override { heard.push_back("card read"); }
  bool ResultOnItsWay() const override { return resultOnItsWay; }
  int LevelIndex() const override { return 6; }

  std::vector<std::string> heard;
  bool resultOnItsWay = false;
};

class LevelHostSeam : public EngineTest {
 protected:
  StandInHost& Host() { return *Make("Host")->AddComponent<StandInHost>(); }
};

class CountdownToHost : public LevelHostSeam, public ::testing::WithParamInterface<bool> {};

TEST_P(CountdownToHost, WarnsAndRunsOutToTheHostUnlessAResultIsOnItsWay) {
  const bool onItsWay = GetParam();
  StandInHost& host = Host();
  host.resultOnItsWay = onItsWay;
  auto* timer = Make("Countdown")->AddComponent<TimerGame>();
  timer->currentTimeLeft = 10.1f;
  while (rw::Time::Now() < 11) engine.RunFrame();
  const std::vector<std::string> expected =
      onItsWay ? std::vector<std::string>{"warning"} : std::vector<std::string>{"warning", "ran out"};
  EXPECT_EQ(host.heard, expected);
  EXPECT_EQ(timer->LevelFailedCheck, !onItsWay);
}

INSTANTIATE_TEST_SUITE_P(ResultOnItsWay, CountdownToHost, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST_F(LevelHostSeam, ACheckpointTheBallPassesIsReportedOnceAndItsResetAsksForTheRespawn) {
  StandInHost& host = Host();
  rw::GameObject* gate = Make("Checkpoint");
  gate->AddComponent<rw::BoxCollider>()->isTrigger = true;
  auto* checkpoint = gate->AddComponent<Checkpoint>();
  rw::GameObject* ball = Make("Ball");
  ball->tag = "Player";
  ball->AddComponent<rw::SphereCollider>();
  ball->AddComponent<rw::Rigidbody>()->useGravity = false;
  ball->transform().SetPosition({0, 0, -3});
  ball->GetComponent<rw::Rigidbody>()->SetVelocity({0, 0, 6});
  for (int frame = 0; frame < 120; ++frame) engine.RunFrame();
  checkpoint->Reset();
  EXPECT_EQ(host.heard, (std::vector<std::string>{"checkpoint", "respawn"}));
  EXPECT_EQ(Checkpoint::lastPoint.get(), &gate->transform());
}

TEST_F(LevelHostSeam, TheLevelLabelNamesTheHostsLevel) {
  Host();
  rw::GameObject* label = Make("LevelNumber");
  rw::Text* text = Make("Text", label)->AddComponent<rw::Text>();
  label->AddComponent<CurrentLevelDetection>();
  engine.RunFrame();
  EXPECT_EQ(text->text, "Level No: 7");
}

TEST(LevelRulesTest, AnAttemptEndsOnceAndAContinueStartsTheNext) {
  using Result = LevelRules::Result;
  LevelRules rules;
  rules.SetLives(LevelRules::kStartLives);
  EXPECT_TRUE(rules.IsPlaying());
  EXPECT_TRUE(rules.Decide(Result::Failure));
  EXPECT_FALSE(rules.Decide(Result::Completion)) << "the attempt has its result";
  EXPECT_EQ(rules.result(), Result::Failure);

  rules.SetLives(0);
  rules.BeginNextAttempt();
  EXPECT_EQ(rules.lives(), LevelRules::kStartLives);
  EXPECT_TRUE(rules.Decide(Result::Completion)) << "the continue's attempt decides again";

  EXPECT_TRUE(rules.Leave());
  EXPECT_FALSE(rules.Leave()) << "the level is left once";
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
  EXPECT_EQ(rules.livesLost(), 2);

  rules.SetLives(2147483647);
  rules.AddLives(3);
  EXPECT_EQ(rules.lives(), 2147483647);
}

TEST(LevelRulesTest, OnlyTheAwaitedPanelsAreDueAndEachIsShownOnce) {
  using Result = LevelRules::Result;
  LevelRules rules;
  EXPECT_FALSE(rules.ResultOnItsWay());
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
