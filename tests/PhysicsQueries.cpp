// Ray casts (the ball's ground probe) and the collider outlines of the debug view.
#include "tests/PhysicsFixture.h"

#include "platform/physics/CapsuleCollider.h"

using rw::Vec3;

// Places colliders at known heights, casts rays straight down and compares the hit with distances
// worked out from the box sizes, then counts the segments of the debug outlines. The scenes are at
// rest or freshly placed, so the expected numbers follow from the geometry alone.
class PhysicsQueriesTest : public PhysicsTest {};

TEST_F(PhysicsQueriesTest, TheGroundProbeHitsGroundHalfAUnitBelowARestingBallAndMissesItFromHigher) {
  auto* ground = Ground();
  auto* ball = Ball("Ball", {2, 0.5f, 3});
  Seconds(1);
  rw::RaycastHit hit;
  // The ray starts at the ball's centre, inside its own collider, and must still report the ground
  // rather than the ball.
  ASSERT_TRUE(rw::Physics::Raycast(Pos(ball), {0, -1, 0}, 1, &hit));
  EXPECT_NEAR(hit.distance, 0.5f, 0.02f);
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  EXPECT_EQ(hit.collider, ground->GetComponent<rw::Collider>());
  EXPECT_EQ(hit.gameObject(), ground);
  EXPECT_EQ(hit.rigidbody, nullptr);

  ball->transform().SetPosition({2, 1.5f, 3});
  Body(ball).isKinematic = true;
  // From 1.5 up, a ray of length 1 ends half a unit above the ground, while 1.6 just reaches it.
  EXPECT_FALSE(rw::Physics::Raycast(Pos(ball), {0, -1, 0}, 1));
  EXPECT_TRUE(rw::Physics::Raycast(Pos(ball), {0, -1, 0}, 1.6f));
}

TEST_F(PhysicsQueriesTest, RaysFindTheNearestColliderAndSkipTriggersUnlessAsked) {
  Ground();
  auto* zone = Box("Zone", {0, 1, 0}, {2, 0.5f, 2});
  zone->GetComponent<rw::Collider>()->isTrigger = true;
  auto* crate = Box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  rw::RaycastHit hit;
  // The direction has length 2, yet the distance must come out in world units: 5 down to the
  // crate's top at 0.5 is 4.5. The zone's top at 1.25 is nearer but is a trigger, so it counts
  // once asked for below, at 3.75.
  ASSERT_TRUE(rw::Physics::Raycast({0, 5, 0}, {0, -2, 0}, rw::Physics::kInfinity, &hit));
  EXPECT_EQ(hit.gameObject(), crate);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ASSERT_TRUE(rw::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, &hit, true));
  EXPECT_EQ(hit.gameObject(), zone);
  EXPECT_NEAR(hit.distance, 3.75f, 1e-3f);
}

TEST_F(PhysicsQueriesTest, RaysSeeCollidersMovedByCodeAtOnce) {
  auto* crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
  Steps(1);
  crate->transform().SetPosition({10, 0, 0});
  rw::RaycastHit hit;
  // No step has run since the move, so the query itself has to take up the new position, and the
  // old place must already be empty.
  EXPECT_FALSE(rw::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
  ASSERT_TRUE(rw::Physics::Raycast({10, 5, 0}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.gameObject(), crate);
}

TEST_F(PhysicsQueriesTest, TheDebugViewOutlinesEveryEnabledCollider) {
  Box("Crate", {0, 0, 0}, {1, 1, 1});
  Ball("Ball", {3, 0, 0});
  auto* pillar = Make("Pillar");
  pillar->AddComponent<rw::CapsuleCollider>();
  auto lines = rw::Physics::DebugLines();
  // 12 box edges, three 16-segment circles, and the capsule's rings, arcs and sides.
  EXPECT_EQ(lines.size(), 12u + 48u + (2 * (16 + 8 + 8) + 4));
  for (const auto& l : lines) EXPECT_TRUE(rw::IsFinite(l.from) && rw::IsFinite(l.to));
  pillar->SetActive(false);
  // Without the capsule's 68 segments, the box's 12 and the ball's 48 remain.
  EXPECT_EQ(rw::Physics::DebugLines().size(), 60u);
}
