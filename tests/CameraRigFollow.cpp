// The follow camera: picks up the ball tagged "Player" while no player is detected, trails it behind its direction
// of travel, keeps out of walls (and comes back smoothly once one is gone), thins moving obstacles in the way
// instead of jerking in before them, waits at the mouth of a pipe the ball has left instead of trailing inside it,
// and moves over to a respawned ball once the flag is cleared.
#include <gtest/gtest.h>

#include "actors/CameraRig.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Camera.h"
#include "tests/EngineFixture.h"

namespace {

class CameraRigTest : public EngineTest {
 protected:
  void SetUp() override {
    engine.SetFixedFrameTime(0.02);
    CameraRig::ClearPlayerDetected();
    auto* go = Make("Main Camera");
    go->tag = "MainCamera";
    go->AddComponent<rw::Camera>();
    rig = go->AddComponent<CameraRig>();
  }
  void TearDown() override { CameraRig::ClearPlayerDetected(); }

  rw::GameObject* Player(const std::string& name, const rw::Vec3& at) {
    auto* go = Make(name);
    go->tag = "Player";
    go->transform().SetPosition(at);
    return go;
  }

  rw::Vec3 CameraPosition() const { return rig->transform().position(); }

  // A ball at the origin and a wall across the place its camera wants, at z = -3; settled for a few frames.
  rw::GameObject* BallBehindAWall() {
    auto* wall = Make("Wall");
    wall->transform().SetPosition({0, 2, -3});
    wall->AddComponent<rw::BoxCollider>()->size = {10, 10, 0.5f};
    Player("Ball", {0, 0.5f, 0});
    engine.RunFrames(10);
    return wall;
  }

  // A pipe lying along z from -5 to 5, its axis 2 above the floor: inside, its roof is 4 up, its top 4.2.
  void PipeAlongZ() {
    auto* pipe = Make("Pipe");
    pipe->tag = "Pipe";
    pipe->transform().SetPosition({0, 2, 0});
    pipe->transform().SetEulerAngles({90, 0, 0});
    auto* filter = pipe->AddComponent<rw::MeshFilter>();
    filter->shape = rw::PrimitiveShape::Pipe;
    filter->radius = 2.2f;
    filter->innerRadius = 2;
    filter->height = 10;
    pipe->AddComponent<rw::MeshCollider>();
  }

  CameraRig* rig = nullptr;
};

}  // namespace

TEST_F(CameraRigTest, PicksUpThePlayerAndStandsBehindItLookingAtIt) {
  auto* hidden = Player("Hidden", {50, 0, 0});
  hidden->SetActive(false);
  Player("Ball", {0, 0.5f, 0});
  engine.RunFrame();
  EXPECT_TRUE(CameraRig::playerDetected);
  ASSERT_TRUE(rig->target);
  EXPECT_EQ(rig->target->gameObject().name, "Ball");
  const rw::Vec3 cam = CameraPosition();
  EXPECT_NEAR(cam.x, 0, 1e-3f);
  EXPECT_NEAR(cam.y, 0.5f + rig->height, 1e-3f);
  EXPECT_NEAR(cam.z, -rig->distance, 1e-3f);
  const rw::Vec3 toBall = glm::normalize(rw::Vec3(0, 0.5f + rig->lookHeight, 0) - cam);
  EXPECT_NEAR(glm::dot(rig->transform().forward(), toBall), 1, 1e-4f);
}

TEST_F(CameraRigTest, WithoutAPlayerItWaitsAndKeepsLooking) {
  engine.RunFrames(3);
  EXPECT_FALSE(CameraRig::playerDetected);
  Player("Late", {0, 0.5f, 10});
  engine.RunFrame();
  EXPECT_TRUE(CameraRig::playerDetected);
  EXPECT_EQ(rig->target->gameObject().name, "Late");
}

TEST_F(CameraRigTest, SwingsRoundBehindTheDirectionOfTravelSmoothly) {
  auto* ball = Player("Ball", {0, 0.5f, 0});
  engine.RunFrame();
  rw::Vec3 previous = CameraPosition();
  float largestJump = 0;
  for (int i = 0; i < 300; ++i) {  // 6 s rolling along +x at 4 units per second
    ball->transform().SetPosition(ball->transform().position() + rw::Vec3(4 * 0.02f, 0, 0));
    engine.RunFrame();
    largestJump = std::max(largestJump, glm::distance(CameraPosition(), previous));
    previous = CameraPosition();
  }
  const rw::Vec3 offset = CameraPosition() - ball->transform().position();
  EXPECT_LT(offset.x, -rig->distance * 0.9f);
  EXPECT_NEAR(offset.z, 0, rig->distance * 0.2f);
  EXPECT_GT(glm::dot(rig->heading, rw::kRight), 0.99f);
  EXPECT_LT(largestJump, 0.5f);  // no cuts: at most a few ball steps per frame
}

TEST_F(CameraRigTest, AWallBetweenBallAndCameraPullsTheCameraIn) {
  BallBehindAWall();
  const rw::Vec3 cam = CameraPosition();
  // In front of the wall's face at z = -2.75, on the ball's side.
  EXPECT_GT(cam.z, -2.75f);
  EXPECT_LT(cam.z, 0);
  EXPECT_GT(glm::distance(cam, rw::Vec3(0, 0.5f + rig->lookHeight, 0)), 0.5f);
}

TEST_F(CameraRigTest, OnceTheWallIsGoneTheCameraGoesBackToItsDistanceSmoothly) {
  rw::GameObject* wall = BallBehindAWall();
  const rw::Vec3 focus(0, 0.5f + rig->lookHeight, 0);
  const float pulledIn = glm::distance(CameraPosition(), focus);
  wall->SetActive(false);
  float previous = pulledIn;
  float largestStep = 0;
  for (int i = 0; i < 150; ++i) {  // 3 s
    engine.RunFrame();
    const float now = glm::distance(CameraPosition(), focus);
    EXPECT_GE(now, previous - 1e-4f) << "frame " << i << ": it only moves back out";
    largestStep = std::max(largestStep, now - previous);
    previous = now;
  }
  const float full = glm::distance(rig->PlaceBehind({0, 0.5f, 0}, rw::kForward), focus);
  EXPECT_NEAR(previous, full, 0.05f);
  EXPECT_LT(largestStep, (full - pulledIn) * 0.2f) << "no cut back out";
}

TEST_F(CameraRigTest, AMovingObstacleBetweenCameraAndBallFadesInsteadOfPullingTheCameraIn) {
  auto* ball = Player("Ball", {0, 0.5f, 0});
  ball->AddComponent<rw::SphereCollider>()->radius = 0.5f;
  ball->AddComponent<rw::Rigidbody>()->isKinematic = true;
  auto* ballLook = ball->AddComponent<rw::MeshRenderer>();
  ball->AddComponent<rw::MeshFilter>();
  engine.RunFrames(5);
  const rw::Vec3 free = CameraPosition();

  // A swinging bob, its body on the pivot and its looks on the children, crossing the line of sight.
  auto* pendulum = Make("Pendulum");
  pendulum->AddComponent<rw::Rigidbody>()->isKinematic = true;
  auto* bob = Make("Bob", pendulum);
  bob->AddComponent<rw::SphereCollider>()->radius = 0.6f;
  bob->AddComponent<rw::MeshFilter>();
  auto* bobLook = bob->AddComponent<rw::MeshRenderer>();
  auto* arm = Make("Arm", pendulum);
  arm->AddComponent<rw::MeshFilter>();
  auto* armLook = arm->AddComponent<rw::MeshRenderer>();
  pendulum->transform().SetPosition(glm::mix(free, rw::Vec3(0, 0.5f, 0), 0.4f));
  engine.RunFrames(25);  // half a second
  EXPECT_NEAR(glm::distance(CameraPosition(), free), 0, 1e-3f) << "the camera stays where it was";
  EXPECT_NEAR(bobLook->fade(), rig->blockerFade, 1e-4f);
  EXPECT_NEAR(armLook->fade(), rig->blockerFade, 1e-4f);
  EXPECT_EQ(ballLook->fade(), 1.0f) << "the ball itself never fades";

  // It swings away: back to solid, gradually.
  pendulum->transform().SetPosition({6, 0.5f, 0});
  engine.RunFrame();
  EXPECT_GT(bobLook->fade(), rig->blockerFade);
  EXPECT_LT(bobLook->fade(), 1.0f);
  engine.RunFrames(25);
  EXPECT_EQ(bobLook->fade(), 1.0f);
  EXPECT_EQ(armLook->fade(), 1.0f);

  // Off the line to the ball's centre, but over the ball's side as the camera sees it: it still counts.
  pendulum->transform().SetPosition(glm::mix(free, rw::Vec3(0, 0.5f, 0), 0.4f) + rw::kRight * 0.7f);
  engine.RunFrames(25);
  EXPECT_NEAR(bobLook->fade(), rig->blockerFade, 1e-4f);
}

// Out of a pipe, the camera does not trail the ball inside it, looking out through the tube: it waits at the mouth.
// Inside with the ball, it follows it through.
TEST_F(CameraRigTest, TheCameraLeavesAPipeWithTheBallAndFollowsItThroughOne) {
  PipeAlongZ();
  struct Case {
    const char* what;
    float ballZ;
    bool cameraInside;
  };
  for (const Case& c : {Case{"ball out of the pipe", 8, false}, Case{"ball in the pipe", 4, true}}) {
    SCOPED_TRACE(c.what);
    CameraRig::ClearPlayerDetected();
    auto* ball = Player(rw::Format("Ball{}", c.ballZ), {0, 0.5f, c.ballZ});
    engine.RunFrames(3);
    const rw::Vec3 cam = CameraPosition();
    const bool inside = cam.z > -5 && cam.z < 5 && std::abs(cam.x) < 2 && cam.y > 0 && cam.y < 4;
    EXPECT_EQ(inside, c.cameraInside) << "camera at " << cam.x << ", " << cam.y << ", " << cam.z;
    EXPECT_LT(cam.z, c.ballZ) << "still behind the ball";
    rw::Destroy(*ball);
    engine.RunFrames(1);
  }
}

TEST_F(CameraRigTest, AfterTheFlagIsClearedItMovesOverToTheNewBall) {
  auto* fallen = Player("Ball1", {0, 0.5f, 0});
  engine.RunFrames(2);
  ASSERT_EQ(rig->target->gameObject().name, "Ball1");

  // The respawn of one frame: a clone at the checkpoint, the fallen ball destroyed at the end of that frame.
  Player("Ball1 (clone)", {0, 0.5f, 40});
  engine.scene().Destroy(*fallen);
  CameraRig::ClearPlayerDetected();
  engine.RunFrame();
  EXPECT_TRUE(CameraRig::playerDetected);
  ASSERT_TRUE(rig->target);
  EXPECT_EQ(rig->target->gameObject().name, "Ball1 (clone)");
  EXPECT_NEAR(CameraPosition().z, 40 - rig->distance, 0.5f);

  // While the flag stays set, a new player elsewhere is not taken.
  Player("Stranger", {30, 0.5f, 0});
  engine.RunFrames(3);
  EXPECT_EQ(rig->target->gameObject().name, "Ball1 (clone)");
}
