// A ball at rest, rolling down a ramp, rolled by a turning moment, and braked by angular drag.
#include <glm/gtc/epsilon.hpp>

#include "tests/PhysicsFixture.h"

using rw::Vec3;

// Sets a ball at rest, on a slope or in free space, applies gravity, torque or drag for a known
// time, and compares its motion with simple mechanics. Tests of a single effect switch the others
// off, such as gravity or angular drag, and torque is applied again in the fixed-step hook so that
// it acts throughout the run.
class PhysicsRollingTest : public PhysicsTest {};

TEST_F(PhysicsRollingTest, ASphereDroppedOnABoxComesToRestOnItsTop) {
  Ground();
  auto* ball = Ball("Ball", {1, 2, -1});
  Seconds(3);
  EXPECT_NEAR(Pos(ball).y, 0.5f, 0.02f);
  EXPECT_NEAR(Pos(ball).x, 1, 1e-3f);
  EXPECT_NEAR(Pos(ball).z, -1, 1e-3f);
  EXPECT_LT(glm::length(Body(ball).velocity()), 0.05f);
}

TEST_F(PhysicsRollingTest, ASphereRollsDownARampAndSpinsAsItGoes) {
  Ground();
  auto* ramp = Box("Ramp", {0, 2, 0}, {8, 0.5f, 4});
  ramp->transform().SetEulerAngles({0, 0, 20});
  const Vec3 normal = ramp->transform().up();
  // Taking the part along the normal out of straight down leaves the steepest direction within the
  // slope.
  const Vec3 downhill = glm::normalize(Vec3(0, -1, 0) - normal * glm::dot(normal, Vec3(0, -1, 0)));
  // The 0.76 is half the ramp's thickness, 0.25, plus the ball's radius, 0.5, plus a gap of 0.01
  // so that they do not start out overlapping.
  const Vec3 start = ramp->transform().position() + normal * 0.76f;
  auto* ball = Ball("Ball", start);
  Seconds(1);
  const Vec3 moved = Pos(ball) - start;
  EXPECT_GT(glm::dot(moved, downhill), 1.0f);
  EXPECT_LT(Pos(ball).y, start.y - 0.4f);
  EXPECT_NEAR(moved.z, 0, 0.01f);
  // Rolling, not sliding: spin about z matches the speed along the slope.
  const float speed = glm::length(Body(ball).velocity());
  // Rolling without slipping means speed equals spin times the radius of 0.5; a ball that slid
  // would spin too slowly.
  EXPECT_NEAR(glm::length(Body(ball).angularVelocity()) * 0.5f, speed, speed * 0.1f);
}

TEST_F(PhysicsRollingTest, ATurningMomentAboutMinusZRollsTheBallAlongPlusX) {
  Ground();
  auto* ball = Ball("Ball", {0, 0.5f, 0});
  Body(ball).angularDrag = 0;
  Body(ball).maxAngularVelocity = 25;
  Drive(ball).fixed = [ball] { Body(ball).AddTorque({0, 0, -5}); };
  Seconds(1);
  EXPECT_GT(Pos(ball).x, 2.0f);
  EXPECT_NEAR(Pos(ball).z, 0, 0.01f);
  EXPECT_NEAR(Pos(ball).y, 0.5f, 0.02f);
  EXPECT_LT(Body(ball).angularVelocity().z, -5);
}

TEST_F(PhysicsRollingTest, TheSpinIsCappedAtTheMaximumAngularVelocity) {
  auto* ball = Ball("Ball", {0, 5, 0});
  Body(ball).useGravity = false;
  Body(ball).angularDrag = 0;
  Drive(ball).fixed = [ball] { Body(ball).AddTorque({0, 0, -50}); };
  Seconds(1);
  // No maximum is set here, so 7 is the default cap; the torque would otherwise drive the spin far
  // past it.
  EXPECT_NEAR(glm::length(Body(ball).angularVelocity()), 7, 1e-3f);
}

TEST_F(PhysicsRollingTest, AngularDragOf25StopsTheSpinWhileNoDragKeepsIt) {
  struct Case {
    float angularDrag;
    bool stops;
  };
  for (const Case c : {Case{25, true}, Case{0, false}}) {
    SCOPED_TRACE(c.angularDrag);
    auto* ball = Ball("Spinner" + std::to_string(c.angularDrag), {0, 10, 0});
    Body(ball).useGravity = false;
    Body(ball).angularDrag = c.angularDrag;
    Body(ball).SetAngularVelocity({0, 0, -6});
    Seconds(1);
    const float spin = glm::length(Body(ball).angularVelocity());
    if (c.stops) {
      EXPECT_LT(spin, 1e-3f);
    } else {
      EXPECT_NEAR(spin, 6, 1e-3f);
    }
    // The next spinner starts at the same place, so this one has to be gone first, which takes a
    // frame.
    rw::Destroy(*ball);
    Steps(1);
  }
}

TEST_F(PhysicsRollingTest, LinearDragSlowsTheBodyByOneOverOnePlusDragTimesTheStep) {
  auto* ball = Ball("Ball", {0, 5, 0});
  Body(ball).useGravity = false;
  Body(ball).drag = 5;
  // This step lets the body start with its settings in place, so that the velocity set next sees
  // exactly one step of drag: 10 / 1.1, about 9.09.
  Steps(1);
  Body(ball).SetVelocity({10, 0, 0});
  Steps(1);
  EXPECT_NEAR(Body(ball).velocity().x, 10 / (1 + 5 * 0.02f), 1e-3f);
}
