// The ball's movement: camera-relative direction, the turning moment, the braking drag, and the jump impulses on
// the ground and on a pipe, with the jump sound as the "Sound" setting says.
#include <gtest/gtest.h>

#include "gameplay/Ball.h"
#include "gameplay/BallUserControl.h"
#include "gameplay/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/PlayerPrefs.h"
#include "services/PrefKeys.h"
#include "tests/EngineFixture.h"

namespace {

constexpr float kStep = 0.02f;
// A solid sphere of mass 1 and radius 0.5: I = 2/5 m r².
constexpr float kInertia = 0.4f * 1 * 0.25f;
const char* const kNoCameraWarning =
    "Warning: no main camera found. Ball needs a Camera tagged \"MainCamera\", for camera-relative controls.";

// A world of its own for one case: an engine stepping physics once a frame, and what the case asks for.
struct BallWorld {
  struct Options {
    bool ground = true;
    bool camera = true;
    rw::Vec3 cameraForward = rw::kForward;
    bool game = true;
  };

  explicit BallWorld(const Options& o) : engine(EngineOptions()) {
    engine.SetFixedFrameTime(kStep);
    if (o.camera) {
      auto* cam = engine.scene().CreateObject("Main Camera");
      cam->tag = "MainCamera";
      cam->AddComponent<rw::Camera>();
      cam->transform().SetRotation(glm::quatLookAtLH(o.cameraForward, rw::kUp));
    }
    if (o.ground) {  // top at y = 0
      auto* ground = engine.scene().CreateObject("Ground");
      ground->transform().SetPosition({0, -0.5f, 0});
      ground->AddComponent<rw::BoxCollider>()->size = {40, 1, 40};
    }
    // A free ball, resting on the ground if there is one: no gravity, no drag, so a step's change of velocity is
    // exactly what the ball's code added.
    ballObject = engine.scene().CreateObject("Ball");
    ballObject->tag = "Player";
    ballObject->transform().SetPosition({0, 0.5f, 0});
    ballObject->AddComponent<rw::SphereCollider>();
    body = ballObject->AddComponent<rw::Rigidbody>();
    body->useGravity = false;
    body->drag = 0;
    ball = ballObject->AddComponent<Ball>();
    control = ballObject->AddComponent<BallUserControl>();
    if (o.game) {
      // A controller that never runs (its object stays inactive), registered for the ball to read.
      auto* holder = engine.scene().CreateObject("GamePlay");
      holder->SetActive(false);
      game = holder->AddComponent<GamePlay>();
      jumpSound = engine.scene().CreateObject("BallJump")->AddComponent<rw::AudioSource>();
      jumpSound->clip = "jump";
      game->BallJump = jumpSound;
      GamePlay::Instance = game;
    }
  }

  static rw::EngineOptions EngineOptions() {
    rw::EngineOptions o;
    o.headless = true;
    o.seed = 1;
    return o;
  }
  void Stick(float h, float v) {
    engine.input().SetAxis(rw::InputSource::Script, "Horizontal", h);
    engine.input().SetAxis(rw::InputSource::Script, "Vertical", v);
  }
  void HoldJump(bool held) { engine.input().SetButton(rw::InputSource::Script, "Jump", held); }

  rw::ScopedServices services;
  rw::Engine engine;
  rw::GameObject* ballObject = nullptr;
  rw::Rigidbody* body = nullptr;
  Ball* ball = nullptr;
  BallUserControl* control = nullptr;
  GamePlay* game = nullptr;
  rw::AudioSource* jumpSound = nullptr;
};

void ExpectVec(const rw::Vec3& got, const rw::Vec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << "x";
  EXPECT_NEAR(got.y, want.y, tolerance) << "y";
  EXPECT_NEAR(got.z, want.z, tolerance) << "z";
}

}  // namespace

TEST(BallTest, StartSetsTheBodysSpinLimit) {
  BallWorld w({});
  w.ball->m_MaxAngularVelocity = 12;
  w.engine.RunFrame();
  EXPECT_EQ(w.ball->m_Rigidbody.get(), w.body);
  EXPECT_FLOAT_EQ(w.body->maxAngularVelocity, 12);
}

TEST(BallTest, StickDirectionsGiveTheMoveAndTheTurningMoment) {
  struct Case {
    const char* what;
    float h, v;
    rw::Vec3 cameraForward;
    rw::Vec3 move;
  };
  const Case cases[] = {
      {"half right, camera along +z", 0.5f, 0, rw::kForward, {1, 0, 0}},
      {"full right, camera along +z", 1, 0, rw::kForward, {1, 0, 0}},
      {"forward, camera along +z", 0, 1, rw::kForward, {0, 0, 1}},
      {"slightly forward, camera along +x", 0, 0.3f, rw::kRight, {1, 0, 0}},
      {"forward, camera looking down along -z", 0, 1, glm::normalize(rw::Vec3(0, -1, -1)), {0, 0, -1}},
      {"diagonal, camera along +z", -1, 1, rw::kForward, glm::normalize(rw::Vec3(-1, 0, 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BallWorld w({.ground = false, .cameraForward = c.cameraForward});
    w.Stick(c.h, c.v);
    w.engine.RunFrames(3);  // the first step comes before the first reading of the stick
    ExpectVec(w.control->move, c.move);
    EXPECT_FLOAT_EQ(w.body->angularDrag, 0);
    // Two steps of the moment (move.z × 5, 0, −move.x × 5) on I = 0.1.
    ExpectVec(w.body->angularVelocity(), rw::Vec3(c.move.z, 0, -c.move.x) * 5.0f * 2.0f * kStep / kInertia, 0.02f);
  }
}

TEST(BallTest, ReleasedStickBrakesTheSpinButKeepsTheMotion) {
  BallWorld w({.ground = false});
  w.engine.RunFrame();
  w.body->SetVelocity({0, 0, 3});
  w.body->SetAngularVelocity({6, 0, 0});
  w.body->constraints = rw::RigidbodyConstraints::FreezePositionY;
  w.engine.RunFrame();
  EXPECT_FLOAT_EQ(w.body->angularDrag, BallUserControl::kReleasedAngularDrag);
  EXPECT_EQ(w.control->move, rw::Vec3(0));
  // Released: the constraints stay, no moment is added, and the spin only decays by the drag.
  EXPECT_EQ(w.body->constraints, rw::RigidbodyConstraints::FreezePositionY);
  EXPECT_GT(w.body->angularVelocity().x, 0);
  EXPECT_LT(w.body->angularVelocity().x, 6 * 0.9f);
  EXPECT_NEAR(w.body->angularVelocity().z, 0, 1e-4f);
  EXPECT_NEAR(w.body->velocity().z, 3, 1e-3f);

  w.Stick(1, 0);
  w.engine.RunFrame();
  EXPECT_FLOAT_EQ(w.body->angularDrag, 0);
  EXPECT_EQ(w.body->constraints, rw::RigidbodyConstraints::None);
}

TEST(BallTest, PushModeAddsAForceInsteadOfAMoment) {
  BallWorld w({.ground = false});
  w.ball->m_UseSpinForce = false;
  w.Stick(0, 1);
  w.engine.RunFrames(3);
  EXPECT_NEAR(w.body->velocity().z, 2 * 5 * kStep, 1e-3f);
  EXPECT_NEAR(glm::length(w.body->angularVelocity()), 0, 1e-4f);
}

TEST(BallTest, WithoutAMainCameraItWarnsOnceAndUsesTheWorldAxes) {
  rw::LogCapture log;
  BallWorld w({.camera = false});
  auto* decoy = w.engine.scene().CreateObject("Not a camera");
  decoy->tag = "MainCamera";  // tagged, but it carries no camera
  w.Stick(1, 1);
  w.engine.RunFrames(5);
  EXPECT_EQ(log.Count(kNoCameraWarning), 1);
  EXPECT_FALSE(w.control->cam);
  ExpectVec(w.control->move, glm::normalize(rw::Vec3(1, 0, 1)));
}

TEST(BallTest, HeldJumpOnTheGroundAddsOneImpulseEachStepWhileTheProbeReachesTheGround) {
  BallWorld w({});
  rw::PlayerPrefs::SetInt(PrefKeys::kSound, PrefKeys::kSettingOff);
  w.HoldJump(true);
  w.engine.RunFrame();  // its step comes before the button is first read
  int impulses = 0;
  int after = 0;
  for (int i = 0; i < 20; ++i) {
    const float height = w.ballObject->transform().position().y;  // of the centre, over the floor at 0
    const float before = w.body->velocity().y;
    w.engine.RunFrame();
    const float gained = w.body->velocity().y - before;
    if (height < Ball::k_GroundRayLength - 0.01f) {
      ASSERT_NEAR(gained, 1.5f, 1e-3f) << "step " << i << " at " << height;
      ++impulses;
    } else if (height > Ball::k_GroundRayLength + 0.01f) {
      ASSERT_NEAR(gained, 0, 1e-3f) << "step " << i << " at " << height;
      ++after;
    }
  }
  EXPECT_GE(impulses, 3);
  EXPECT_GE(after, 10);
  EXPECT_FALSE(w.jumpSound->isPlaying());  // "Sound" is off
}

TEST(BallTest, JumpSoundPlaysOnlyWhenSoundIsOn) {
  for (const int sound : {PrefKeys::kSettingOn, PrefKeys::kSettingOff}) {
    SCOPED_TRACE(sound);
    BallWorld w({});
    rw::PlayerPrefs::SetInt(PrefKeys::kSound, sound);
    w.HoldJump(true);
    w.engine.RunFrames(2);
    EXPECT_EQ(w.jumpSound->isPlaying(), sound == PrefKeys::kSettingOn);
  }
}

TEST(BallTest, PipeJumpsWithoutGroundAndDoublesWithIt) {
  struct Case {
    const char* what;
    bool ground;
    bool onPipe;
    float impulse;
  };
  const Case cases[] = {
      {"pipe, nothing under the probe", false, true, 1.5f},
      {"pipe and ground", true, true, 3.0f},
      {"ground only", true, false, 1.5f},
      {"neither", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BallWorld w({.ground = c.ground});
    w.game->rules().SetOnPipe(c.onPipe);
    w.body->constraints = rw::RigidbodyConstraints::FreezePositionY;
    w.engine.RunFrame();
    w.HoldJump(true);
    w.engine.RunFrames(2);  // read in the first frame, used in the next one's step
    EXPECT_NEAR(w.body->velocity().y, c.impulse, 1e-3f);
    // Holding the jump clears the constraints that would have held the ball down.
    EXPECT_EQ(w.body->constraints, rw::RigidbodyConstraints::None);
  }
}

TEST(BallTest, NoControllerMeansNoPipeAndNoSound) {
  BallWorld w({.ground = false, .game = false});
  w.HoldJump(true);
  w.engine.RunFrames(3);
  EXPECT_NEAR(w.body->velocity().y, 0, 1e-4f);
}
