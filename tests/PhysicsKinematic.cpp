// Parts driven by their transforms: movers carry and push a ball; a ball parented to a lifter rides along.
#include "tests/PhysicsFixture.h"

using rw::Vec3;

class PhysicsKinematicTest : public PhysicsTest {
 protected:
  // A part moved in Update by `velocity` units per second, as the level's movers do.
  rw::GameObject* Mover(const std::string& name, const Vec3& position, const Vec3& size, const Vec3& velocity,
                        bool withBody) {
    auto* go = Box(name, position, size);
    if (withBody) go->AddComponent<rw::Rigidbody>()->isKinematic = true;
    go->tag = "Lifter";
    Drive(go).frame = [go, velocity] { go->transform().Translate(velocity * rw::Time::DeltaTime(), rw::Space::World); };
    return go;
  }
};

TEST_F(PhysicsKinematicTest, AMovingPlatformCarriesARestingBallByFriction) {
  // Level parts move by their transforms, with or without a kinematic Rigidbody. A ball braked by angular drag 25
  // (its control's stick-released setting) rides along; a free ball rolls, its centre going at 2/7 of the speed.
  struct Case {
    bool withBody;
    float angularDrag;
    float speed;
  };
  for (const Case c : {Case{true, 25, 1}, Case{false, 25, 1}, Case{true, 0.05f, 2.0f / 7}}) {
    SCOPED_TRACE(::testing::Message() << (c.withBody ? "kinematic body" : "moved static collider") << ", angular drag "
                                      << c.angularDrag);
    auto* platform = Mover("Platform", {0, 0, 0}, {6, 0.5f, 4}, {0, 0, 0}, c.withBody);
    auto* ball = Ball("Ball", {0, 0.75f, 0});
    Body(ball).angularDrag = c.angularDrag;
    Seconds(1);  // settle on the still platform
    platform->GetComponent<Driver>()->frame = [platform] {
      platform->transform().Translate(Vec3(1, 0, 0) * rw::Time::DeltaTime(), rw::Space::World);
    };
    Seconds(1.5f);
    EXPECT_NEAR(Pos(platform).x, 1.5f, 0.05f);
    EXPECT_NEAR(Body(ball).velocity().x, c.speed, 0.05f);
    EXPECT_NEAR(Pos(ball).y - Pos(platform).y, 0.75f, 0.03f);
    if (c.speed == 1) {
      EXPECT_NEAR(Pos(ball).x - Pos(platform).x, 0, 0.25f);  // the lag of the first moments
    }
    rw::Destroy(*platform);
    rw::Destroy(*ball);
    Steps(1);
  }
}

TEST_F(PhysicsKinematicTest, ATurningPlatformCarriesTheBallRound) {
  auto* turntable = Box("Turntable", {0, -0.25f, 0}, {8, 0.5f, 8});
  turntable->AddComponent<rw::Rigidbody>()->isKinematic = true;
  auto* ball = Ball("Ball", {2, 0.5f, 0});
  Body(ball).angularDrag = 25;
  Seconds(0.5f);
  Drive(turntable).frame = [turntable] { turntable->transform().Rotate({0, 45 * rw::Time::DeltaTime(), 0}); };
  Seconds(2);
  // A quarter turn about y takes +x to -z (left-handed): the ball has gone round with it, on its circle.
  EXPECT_NEAR(turntable->transform().eulerAngles().y, 90, 1);
  EXPECT_NEAR(glm::length(Vec3(Pos(ball).x, 0, Pos(ball).z)), 2, 0.4f);
  EXPECT_LT(Pos(ball).z, -1.8f);
  EXPECT_NEAR(Pos(ball).y, 0.5f, 0.05f);
}

TEST_F(PhysicsKinematicTest, AMovingWallPushesABallWithoutPassingThroughIt) {
  Ground();
  auto* ball = Ball("Ball", {0, 0.5f, 0});
  Seconds(0.5f);
  auto* wall = Mover("Wall", {-2, 1, 0}, {0.5f, 2, 4}, {3, 0, 0}, true);
  Seconds(2);
  // The wall has travelled 6 units; the ball is ahead of it, never behind.
  EXPECT_NEAR(Pos(wall).x, 4, 0.05f);
  EXPECT_GT(Pos(ball).x, Pos(wall).x + 0.25f + 0.5f - 0.05f);
  EXPECT_NEAR(Pos(ball).z, 0, 0.05f);
}

TEST_F(PhysicsKinematicTest, ABallParentedToALifterMovesWithItAndStaysPutWhenDetached) {
  struct Case {
    const char* name;
    Vec3 velocity;
  };
  for (const Case c : {Case{"sideways", {1, 0, 0}}, Case{"upwards", {0, 0.5f, 0}}}) {
    SCOPED_TRACE(c.name);
    auto* lifter = Mover("Lifter", {0, 0, 0}, {4, 0.5f, 4}, {0, 0, 0}, false);
    auto* ball = Ball("Ball", {0, 0.75f, 0});
    Seconds(1);
    // What the ball's contact handler does for a "Lifter": ride along as its child.
    ball->transform().SetParent(&lifter->transform());
    const Vec3 velocity = c.velocity;
    lifter->GetComponent<Driver>()->frame = [lifter, velocity] {
      lifter->transform().Translate(velocity * rw::Time::DeltaTime(), rw::Space::World);
    };
    const Vec3 startOffset = Pos(ball) - Pos(lifter);
    Seconds(2);
    EXPECT_NEAR(glm::length(Pos(lifter) - c.velocity * 2.0f), 0, 0.05f);
    const Vec3 offset = Pos(ball) - Pos(lifter);
    EXPECT_NEAR(glm::length(offset - startOffset), 0, 0.05f) << "no sliding, no double carry";
    // Detached at the top of the hierarchy with the lifter stopped: it stays where it is.
    lifter->GetComponent<Driver>()->frame = nullptr;
    const Vec3 before = Pos(ball);
    ball->transform().SetParent(nullptr);
    EXPECT_EQ(ball->transform().parent(), nullptr);
    EXPECT_NEAR(glm::length(Pos(ball) - before), 0, 1e-4f);
    Seconds(1);
    EXPECT_NEAR(glm::length(Pos(ball) - before), 0, 0.03f);
    rw::Destroy(*lifter);
    Steps(1);
  }
}

TEST_F(PhysicsKinematicTest, ABodyChildOfATurningFlipperTurnsWithIt) {
  auto* flipper = Box("Flipper", {0, 0, 0}, {6, 0.5f, 2});
  flipper->tag = "Flipper";
  auto* ball = Ball("Ball", {2, 0.75f, 0});
  Seconds(1);
  ball->transform().SetParent(&flipper->transform());
  const Vec3 local = ball->transform().localPosition();
  Drive(flipper).frame = [flipper] { flipper->transform().Rotate({0, 0, 10 * rw::Time::DeltaTime()}); };
  Seconds(1);
  // Tilted by 10 degrees the ball starts to roll off, but it has been carried round with the flipper.
  EXPECT_NEAR(flipper->transform().eulerAngles().z, 10, 0.5f);
  EXPECT_NEAR(glm::length(ball->transform().localPosition() - local), 0, 0.3f);
  EXPECT_GT(Pos(ball).y, 1.0f);
}
