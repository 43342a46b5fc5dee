// The best run's ghost in the shipped gameplay scene: it is where the kept track says at the countdown's time
// used, it has nothing the run could touch (no collider, no body, no sound), and it hides with the setting off,
// past the track's end and once the run is over.
#include "EngineFixture.h"
#include "GameplaySceneLoad.h"
#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GhostBall.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/ActiveServices.h"
#include "services/DesktopSettings.h"

namespace {

class GhostBallScene : public EngineTest {
 protected:
  GhostBall& Load(std::vector<rw::TrackSample> track) {
    LoadGameplayScene(engine);
    GhostBall* ghost = GhostBall::Create(engine.scene(), std::move(track));
    // The countdown under way, so its time used has moved on from 0.
    while (TimerGame::Instance == nullptr || TimerGame::Instance->SecondsUsed() < 1) engine.RunFrame();
    return *ghost;
  }
  static double Used() { return TimerGame::Instance->SecondsUsed(); }

  rw::ScopedServices services;
  // A long straight track with a quarter turn: easy to tell where it should be at any time.
  const std::vector<rw::TrackSample> track = {{0, {0, 1, 0}, {1, 0, 0, 0}},
                                              {10, {20, 1, 40}, glm::angleAxis(glm::radians(90.0f), rw::kUp)}};
};

TEST_F(GhostBallScene, FollowsTheTrackByTheCountdownsTimeUsedAndTouchesNothing) {
  GhostBall& ghost = Load(track);
  for (int i = 0; i < 3; ++i) {
    engine.RunFrames(20);
    const rw::TrackSample expected = *rw::TrackAt(track, Used());
    EXPECT_TRUE(ghost.shown());
    EXPECT_NEAR(glm::distance(ghost.transform().position(), expected.position), 0, 1e-3) << Used();
    EXPECT_NEAR(glm::dot(ghost.transform().rotation(), expected.rotation), 1, 1e-4);
  }
  EXPECT_TRUE(ghost.gameObject().GetComponentsInChildren<rw::Collider>(true).empty());
  EXPECT_TRUE(ghost.gameObject().GetComponentsInChildren<rw::Rigidbody>(true).empty());
  EXPECT_TRUE(ghost.gameObject().GetComponentsInChildren<rw::AudioSource>(true).empty());
}

TEST_F(GhostBallScene, HidesWithTheSettingOffPastTheTracksEndAndWhenTheRunIsOver) {
  GhostBall& ghost = Load(track);
  ActiveDesktopSettings().ghost = false;
  engine.RunFrame();
  EXPECT_FALSE(ghost.shown()) << "the setting is off";
  ActiveDesktopSettings().ghost = true;
  engine.RunFrame();
  EXPECT_TRUE(ghost.shown());

  GamePlay::Instance->rules().AwaitPanel(LevelRules::Result::Failure);
  engine.RunFrame();
  EXPECT_FALSE(ghost.shown()) << "the run is over";
  GamePlay::Instance->rules().PanelShown(LevelRules::Result::Failure);

  GhostBall& shortOne = *GhostBall::Create(engine.scene(), {{0, {0, 1, 0}, {1, 0, 0, 0}}, {0.5, {1, 1, 0}, {1, 0, 0, 0}}});
  engine.RunFrame();
  EXPECT_FALSE(shortOne.shown()) << "its track ended at 0.5 s, " << Used() << " s in";
  EXPECT_TRUE(ghost.shown());
}

}  // namespace
