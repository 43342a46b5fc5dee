// The ball's contacts in the shipped gameplay scene: falls cost a life and respawn a copy of the chosen ball at the
// last checkpoint until the third, checkpoints in the order reached, the finish, pipes, riding platforms, the
// camera moving over to the new ball, and one fall or finish per ball however many volumes it meets in one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/GameplaySceneLoad.h"
#include "gameplay/BallCollision.h"
#include "actors/BallsInPlay.h"
#include "actors/CameraRig.h"
#include "actors/Checkpoint.h"
#include "actors/RocksBreaker.h"
#include "gameplay/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/PlayerPrefs.h"
#include "services/PrefKeys.h"
#include "tests/EngineFixture.h"

namespace {

// Where the three courses put their pieces (every level lies at the origin of Levels_Container).
constexpr rw::Vec3 kDeadZone{0, -12, 30};
constexpr rw::Vec3 kSpawnCheckpoint{0, 1.5f, 0};
constexpr rw::Vec3 kSecondCheckpoint{18, 1.5f, 50};  // level 1, between its first two bends
constexpr rw::Vec3 kFinish{79.321f, 4, 191.104f};    // level 1
constexpr const char* kLevel1 = "/Levels_Container/Level01";

bool IsIdentity(const rw::Quat& q) { return std::abs(glm::dot(q, rw::Quat(1, 0, 0, 0))) > 0.9999f; }

class BallContactsScene : public EngineTest {
 protected:
  // One physics step per frame, so that "in one step" is one frame.
  void SetUp() override { engine.SetFixedFrameTime(rw::Time::kFixedDeltaTime); }

  // The scene as the level select leaves it, after its first two frames: the ball rests in the spawn checkpoint.
  GamePlay& Load(int level, int ball = 0) {
    rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, level);
    rw::PlayerPrefs::SetInt(PrefKeys::kSaveBikeValue, ball);
    LoadGameplayScene(engine);
    engine.RunFrames(2);
    EXPECT_TRUE(GamePlay::Instance);
    return *GamePlay::Instance;
  }

  rw::GameObject& Ball() {
    rw::GameObject* ball = BallInPlay();
    EXPECT_NE(ball, nullptr);
    return *ball;
  }

  rw::GameObject& Find(const std::string& path) {
    rw::GameObject* o = rw::FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  // Puts the ball in play at `at`, at rest, and runs one frame: the step that follows finds what it touches.
  void PutBall(const rw::Vec3& at, const rw::Quat& rotation = rw::Quat(1, 0, 0, 0)) {
    rw::GameObject& ball = Ball();
    ball.transform().SetPositionAndRotation(at, rotation);
    if (auto* body = ball.GetComponent<rw::Rigidbody>()) {
      body->SetVelocity(rw::Vec3(0));
      body->SetAngularVelocity(rw::Vec3(0));
    }
    engine.RunFrame();
  }

  // A trigger box made during play, tagged as the case needs.
  rw::GameObject* Volume(const char* tag, const rw::Vec3& at) {
    rw::GameObject* o = engine.scene().CreateObject(std::string("Extra ") + tag);
    o->tag = tag;
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<rw::BoxCollider>();
    box->isTrigger = true;
    box->size = rw::Vec3(4);
    return o;
  }

  int RootsNamed(const std::string& name) {
    int n = 0;
    for (const rw::GameObject* root : engine.scene().roots()) n += root->name == name && !root->IsDestroyPending();
    return n;
  }

  rw::ScopedServices services;
  rw::LogCapture log;
};

TEST_F(BallContactsScene, TwoFallsRespawnTheChosenBallAtTheCheckpointAndTheThirdLeavesNoBall) {
  GamePlay& gp = Load(0);
  for (int fall = 1; fall <= 3; ++fall) {
    SCOPED_TRACE(fall);
    const rw::Ref<rw::GameObject> fallen = &Ball();
    gp.rules().SetOnPipe(true);
    PutBall(kDeadZone, rw::EulerToQuat({0, 90, 30}));
    EXPECT_FALSE(fallen) << "removed at the end of the frame of its fall";
    EXPECT_EQ(gp.rules().lives(), GamePlay::kStartLives - fall);
    EXPECT_EQ(log.Count("Dead"), fall);
    EXPECT_FALSE(gp.rules().onPipe());
    rw::GameObject* ball = BallInPlay();
    if (fall == 3) {
      // Lives used up: the level fails instead, and no ball comes back.
      EXPECT_EQ(ball, nullptr);
      EXPECT_EQ(RootsNamed("Ball1DontDestroy"), 0);
      continue;
    }
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->Path(), "/Ball1DontDestroy");
    EXPECT_EQ(RootsNamed("Ball1DontDestroy"), 1);
    EXPECT_LT(glm::distance(ball->transform().position(), kSpawnCheckpoint), 0.05f);
    EXPECT_TRUE(IsIdentity(ball->transform().rotation()));
    EXPECT_TRUE(ball->activeInHierarchy());
    EXPECT_FALSE(ball->GetComponent<rw::Rigidbody>()->isKinematic);
    EXPECT_TRUE(ball->GetComponent<BallCollision>()->isActiveAndEnabled());
    EXPECT_FALSE(ball->GetComponent<BallCollision>()->outcomeTaken());
  }
  for (const rw::GameObject* t :
       {gp.Ball1DontDestroy.get(), gp.Ball2DontDestroy.get(), gp.Ball3DontDestroy.get(), gp.Ball4DontDestroy.get()}) {
    EXPECT_FALSE(t->activeInHierarchy()) << t->Path() << ": the templates stay out of play";
  }
}

TEST_F(BallContactsScene, AFallThroughTheBridgeAfterACheckpointRespawnsBeforeAWholeBridgeThatTheBallThenCrosses) {
  // Level 14: a checkpoint on the pad before a single-file bridge of six bricks that drop once touched.
  GamePlay& gp = Load(13);
  const std::string level = "/Levels_Container/Level14";
  const rw::Transform& checkpoint = Find(level + "/Checkpoint2").transform();
  std::vector<rw::GameObject*> bricks;
  for (int i = 1; i <= 6; ++i) bricks.push_back(&Find(level + "/Brick" + std::to_string(i)));
  const float bridgeStart = bricks.front()->transform().position().z - 1;
  const float bridgeEnd = bricks.back()->transform().position().z + 1;
  ASSERT_GE(bridgeStart - checkpoint.position().z, 8.0f) << "the checkpoint stands clear of the bridge";

  PutBall(checkpoint.position() - rw::Vec3(0, 1, 0));
  engine.RunFrames(5);
  ASSERT_EQ(Checkpoint::lastPoint.get(), &checkpoint);
  // The ball stops on the bridge: the bricks under it drop, and it falls with them.
  PutBall(bricks[1]->transform().position() + rw::Vec3(0, 0.8f, 0));
  bool respawned = false;
  for (int frame = 0; frame < 400 && !respawned; ++frame) {
    engine.RunFrame();
    respawned = gp.rules().lives() == GamePlay::kStartLives - 1;
  }
  ASSERT_TRUE(respawned) << "the fall through the bridge cost a life";
  engine.RunFrame();
  for (rw::GameObject* brick : bricks) {
    SCOPED_TRACE(brick->name);
    EXPECT_EQ(brick->GetComponent<rw::Rigidbody>(), nullptr) << "hanging again";
    EXPECT_EQ(brick->transform().localPosition(), brick->GetComponent<RocksBreaker>()->startPosition);
  }

  // Straight on from the respawn, over the whole bridge without stopping.
  engine.input().SetAxis(rw::InputSource::Script, "Vertical", 1);
  float furthest = 0;
  for (int frame = 0; frame < 600 && furthest < bridgeEnd + 2; ++frame) {
    engine.RunFrame();
    if (rw::GameObject* ball = BallInPlay()) furthest = std::max(furthest, ball->transform().position().z);
  }
  EXPECT_GT(furthest, bridgeEnd + 2) << "across the bridge";
  EXPECT_EQ(gp.rules().lives(), GamePlay::kStartLives - 1) << "no second life lost";
}

TEST_F(BallContactsScene, TheRespawnCopiesTheStoredBallsTemplateWhateverBallWasInPlay) {
  struct Case {
    int stored;
    const char* copy;
  };
  const Case cases[] = {
      {0, "/Ball1DontDestroy"},
      {1, "/Ball2DontDestroy"},
      {2, "/Ball3DontDestroy"},
      {3, "/Ball4DontDestroy"},
      // Another value: the ball in play (the first, which the controller plays for it) is copied.
      {7, "/Ball1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Load(0, 0);
    rw::PlayerPrefs::SetInt(PrefKeys::kSaveBikeValue, c.stored);
    PutBall(kDeadZone, rw::EulerToQuat({0, 90, 0}));
    rw::GameObject& ball = Ball();
    EXPECT_EQ(ball.Path(), c.copy);
    EXPECT_EQ(ball.tag, "Player");
    EXPECT_TRUE(IsIdentity(ball.transform().rotation()));
    EXPECT_LT(glm::distance(ball.transform().position(), kSpawnCheckpoint), 0.05f);
  }
}

TEST_F(BallContactsScene, CheckpointsFireOnceEachAndTheLastReachedIsWhereTheBallComesBack) {
  GamePlay& gp = Load(0);
  rw::GameObject& first = Find(std::string(kLevel1) + "/Checkpoint");
  rw::GameObject& second = Find(std::string(kLevel1) + "/Checkpoint2");
  // The ball starts inside the first one.
  EXPECT_EQ(Checkpoint::lastPoint.get(), &first.transform());
  EXPECT_EQ(log.Count("Received Checkpoint"), 1);
  EXPECT_EQ(gp.rules().pointsReached(), 2);
  EXPECT_TRUE(gp.extraLivesOffer->activeSelf());
  EXPECT_FALSE(first.transform().GetChild(0)->gameObject().activeSelf()) << "its marker is hidden";
  EXPECT_FALSE(first.GetComponent<rw::Collider>()->enabled());
  EXPECT_TRUE(second.transform().GetChild(0)->gameObject().activeSelf());

  PutBall(kSecondCheckpoint);
  EXPECT_EQ(Checkpoint::lastPoint.get(), &second.transform());
  EXPECT_EQ(gp.rules().pointsReached(), 3);
  EXPECT_FALSE(second.transform().GetChild(0)->gameObject().activeSelf());

  PutBall(kSpawnCheckpoint);
  EXPECT_EQ(Checkpoint::lastPoint.get(), &second.transform()) << "a passed checkpoint is off until the next load";
  EXPECT_EQ(gp.rules().pointsReached(), 3);
  EXPECT_EQ(log.Count("Received Checkpoint"), 2);

  PutBall(kDeadZone);
  EXPECT_LT(glm::distance(Ball().transform().position(), kSecondCheckpoint), 0.05f);
}

TEST_F(BallContactsScene, FallsCheckpointsAndThePortalSoundOnlyWithSoundOn) {
  struct Case {
    int sound;
    bool heard;
  };
  for (const Case c : {Case{PrefKeys::kSettingOn, true}, Case{PrefKeys::kSettingOff, false}}) {
    SCOPED_TRACE(c.sound);
    rw::PlayerPrefs::SetInt(PrefKeys::kSound, c.sound);
    GamePlay& gp = Load(0);
    PutBall(kSecondCheckpoint);
    EXPECT_EQ(gp.CheckpointSound->isPlaying(), c.heard);
    PutBall(kDeadZone);
    EXPECT_EQ(gp.BallFallingDown->isPlaying(), c.heard);
    PutBall(kFinish);
    EXPECT_EQ(gp.finishPortalSound->isPlaying(), c.heard);
  }
}

TEST_F(BallContactsScene, TheFinishHidesTheLevelsAndStopsTheBallAndAPortalAlsoTheControls) {
  for (const bool portal : {true, false}) {
    SCOPED_TRACE(portal ? "with a portal" : "without a portal");
    GamePlay& gp = Load(0);
    rw::GameObject& ring = Find(std::string(kLevel1) + "/Finish/Portal");
    if (!portal) {
      rw::Destroy(ring);
      engine.RunFrame();
    }
    rw::GameObject& ball = Ball();
    gp.rules().SetOnPipe(true);
    PutBall(kFinish);
    for (const auto& level : gp.levels) EXPECT_FALSE(level->activeSelf()) << level->Path();
    EXPECT_EQ(gp.CurrentBall.get(), &ball);
    EXPECT_FALSE(ball.activeSelf());
    EXPECT_TRUE(ball.GetComponent<rw::Rigidbody>()->isKinematic);
    EXPECT_FALSE(gp.rules().onPipe());
    EXPECT_EQ(gp.rules().lives(), GamePlay::kStartLives);
    if (portal) {
      EXPECT_FALSE(ring.activeSelf());
    }
    // The cut-scene hides the rest of the controls either way; only the portal takes the reset button too.
    EXPECT_EQ(gp.ResetButton->activeSelf(), !portal);
    for (const rw::GameObject* o : {gp.LevelNumber.get(), gp.Timer.get(), gp.TimerUI.get(), gp.PauseButton.get(),
                                    gp.LivesGameObject.get(), gp.StandardCamera.get()}) {
      EXPECT_FALSE(o->activeSelf()) << o->Path();
    }
  }
}

TEST_F(BallContactsScene, OneFallOrFinishPerBallWhenItMeetsTwoVolumesInOneStep) {
  struct Case {
    const char* what;
    const char* extraTag;  // made during play, so its contact comes after the level's own
    rw::Vec3 at;
    bool fell;
  };
  const Case cases[] = {
      {"two overlapping dead zones", "Dead", kDeadZone, true},
      {"a dead zone, then a finish", "Level Complete", kDeadZone, true},
      {"the finish, then a dead zone", "Dead", kFinish, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GamePlay& gp = Load(0);
    Volume(c.extraTag, c.at);
    engine.RunFrame();
    PutBall(c.at);
    EXPECT_EQ(gp.rules().lives(), c.fell ? GamePlay::kStartLives - 1 : GamePlay::kStartLives);
    EXPECT_EQ(log.Count("Dead"), c.fell ? 1 : 0);
    EXPECT_EQ(RootsNamed("Ball1DontDestroy"), c.fell ? 1 : 0);
    EXPECT_EQ(gp.levels[0]->activeSelf(), c.fell) << "the finish hides the level";
    log.Clear();
  }
}

TEST_F(BallContactsScene, TheCameraRigFollowsTheNewBallFromTheFrameOfTheFall) {
  Load(0);
  auto* rig = rw::FindObjectOfType<CameraRig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->target.get(), &Ball().transform());
  PutBall(kDeadZone);
  // The fallen ball lived until the end of that frame; the rig chose the new one, so it still has a target.
  rw::GameObject& ball = Ball();
  EXPECT_EQ(rig->target.get(), &ball.transform());
  EXPECT_TRUE(CameraRig::playerDetected);
  EXPECT_LT(glm::distance(rig->transform().position(), ball.transform().position()), 10.0f);
}

TEST_F(BallContactsScene, RidingPlatformsCarryTheBallWhileItTouchesThem) {
  struct Case {
    const char* what;
    int level;
    const char* part;
    float above;  // the ball's centre over the part's when resting on it
    bool rises;
    // A floor off the platform, a unit over its top: near the flipper's axis, so the few steps the ball still rides
    // the rocking flipper after it is taken off move it little.
    rw::Vec3 off;
  };
  const Case cases[] = {
      {"lifter", 1, "/Levels_Container/Level02/Lifter/Part", 0.75f, true, {0, 1, 0}},
      {"flipper", 2, "/Levels_Container/Level03/Flipper/Part", 0.7f, false, {82.5f, 1, 66}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.level);
    rw::Transform& part = Find(c.part).transform();
    PutBall(part.position() + rw::Vec3(0, c.above, 0));
    rw::GameObject& ball = Ball();
    engine.RunFrames(5);
    const float partStart = part.position().y;
    const float offset = ball.transform().position().y - part.position().y;
    for (int frame = 0; frame < 40; ++frame) {
      engine.RunFrame();
      ASSERT_EQ(ball.transform().parent(), &part) << "frame " << frame;
      if (c.rises) {
        ASSERT_NEAR(ball.transform().position().y - part.position().y, offset, 0.01f) << "frame " << frame;
      }
    }
    if (c.rises) {
      EXPECT_GT(std::abs(part.position().y - partStart), 0.5f) << "the lifter moved, and the ball with it";
    }

    // Taken off the platform: a moment later it rides nothing.
    PutBall(c.off);
    engine.RunFrames(BallCollision::kStepsToLeave + 1);
    EXPECT_EQ(ball.transform().parent(), nullptr) << "detached to the top of the scene";
    engine.RunFrames(20);
    EXPECT_EQ(ball.transform().parent(), nullptr);
    EXPECT_NEAR(ball.transform().position().y, c.off.y - 0.5f, 0.05f) << "resting on the floor, not thrown off";
  }
}

TEST_F(BallContactsScene, ThePipeLetsTheBallJumpOnlyWhileItTouchesThePipe) {
  GamePlay& gp = Load(2);
  // The upward speed that the jump button, held for one frame, gives the ball where it rests now (the press is
  // read in that frame and acted on in the next physics step).
  const auto jumpSpeed = [&] {
    engine.input().SetButton(rw::InputSource::Script, "Jump", true);
    engine.RunFrame();
    engine.input().SetButton(rw::InputSource::Script, "Jump", false);
    engine.RunFrame();
    return Ball().GetComponent<rw::Rigidbody>()->velocity().y;
  };
  EXPECT_FALSE(gp.rules().onPipe());
  PutBall({0, 0.55f, 15});  // inside the pipe, on its floor
  engine.RunFrames(10);
  EXPECT_TRUE(gp.rules().onPipe());
  const float inPipe = jumpSpeed();

  PutBall({0, 0.55f, 28});  // on the platform after it
  engine.RunFrames(10);
  EXPECT_FALSE(gp.rules().onPipe());
  const float onFloor = jumpSpeed();
  EXPECT_GT(onFloor, 1);
  EXPECT_GT(inPipe, 1.8f * onFloor) << "the pipe adds its own jump to the ground's";
}

TEST_F(BallContactsScene, ARespawnBeforeAnyCheckpointOfThisLoadUsesTheSpawnMarker) {
  Load(0);
  PutBall(kSecondCheckpoint);
  ASSERT_TRUE(Checkpoint::lastPoint);

  // The next load, stopped before its first physics step: no checkpoint of this load is reached yet.
  engine.SetFixedFrameTime(0.01);
  engine.LoadNow("Ball Balancing");
  engine.RunFrame();
  GamePlay& gp = *GamePlay::Instance;
  EXPECT_FALSE(Checkpoint::lastPoint) << "the checkpoint of the earlier load means nothing here";
  // As after a last fall: no ball in play, and the continue's fresh lives.
  Ball().SetActive(false);
  gp.rules().SetLives(GamePlay::kStartLives);
  Checkpoint::Respawn();
  rw::GameObject& ball = Ball();
  EXPECT_EQ(ball.Path(), "/Ball1DontDestroy");
  EXPECT_EQ(ball.transform().position(), gp.spawnPoint->transform().position());
}

TEST_F(BallContactsScene, TheContinueAfterTheLastFallRespawnsAtOnceAndNeverAddsASecondBall) {
  GamePlay& gp = Load(0);
  PutBall(kSecondCheckpoint);
  for (int fall = 0; fall < GamePlay::kStartLives; ++fall) PutBall(kDeadZone);
  ASSERT_EQ(BallInPlay(), nullptr);
  // While the failure is still on its way to its panel: the continue's fresh lives and its respawn.
  gp.rules().SetLives(GamePlay::kStartLives);
  Checkpoint::Respawn();
  Checkpoint::Respawn();
  EXPECT_EQ(RootsNamed("Ball1DontDestroy"), 1);
  EXPECT_LT(glm::distance(Ball().transform().position(), kSecondCheckpoint), 0.05f);
  engine.RunFrames(5);
  EXPECT_EQ(RootsNamed("Ball1DontDestroy"), 1);
  EXPECT_EQ(gp.rules().lives(), GamePlay::kStartLives) << "a respawn costs no life; only a fall does";
}

}  // namespace
