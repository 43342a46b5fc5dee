// Bodies and colliders coming and going at run time, bad input refused, and runs that repeat exactly.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/PhysicsFixture.h"

#include "platform/physics/HingeJoint.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"

using rw::Vec3;

// Builds small scenes with the fixture's helpers, advances them with Steps or Seconds, and
// compares positions, object counts and log text with what a change should have caused. Some
// changes act at once, such as deactivating an object or passing a non-finite force; others, such
// as Destroy or a bad mass, show after a step, so the place of the Steps calls matters. Log
// captures are opened before the input they are meant to catch. The closing determinism test does
// without the fixture, because it needs two engines of its own, one after the other.
class PhysicsLifecycleTest : public PhysicsTest {};

TEST_F(PhysicsLifecycleTest, ABodyAddedAtRunTimeFallsAndHangsStillOnceRemoved) {
  Ground();
  auto* brick = Box("Brick", {0, 3, 0}, {1, 0.5f, 1});
  Seconds(0.5f);
  EXPECT_EQ(Pos(brick).y, 3) << "a collider without a body is static";
  auto* body = brick->AddComponent<rw::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // Without rotation the brick stays level, so at rest its centre is half its 0.5 height above the
  // ground, the 0.25 checked at the end.
  body->constraints = rw::RigidbodyConstraints::FreezeRotation;
  Seconds(0.3f);
  EXPECT_LT(Pos(brick).y, 2.7f);
  rw::Destroy(*body);
  Steps(1);  // the removal happens at the end of that frame
  EXPECT_EQ(brick->GetComponent<rw::Rigidbody>(), nullptr);
  // The fall has moved the brick, so it goes back to 3; the exact comparison below then fails if
  // anything left of the removed body still moves it.
  brick->transform().SetLocalPosition({0, 3, 0});
  Seconds(0.5f);
  EXPECT_EQ(Pos(brick).y, 3);
  // And it can drop again.
  ASSERT_NE(brick->AddComponent<rw::Rigidbody>(), nullptr);
  Seconds(2);
  EXPECT_NEAR(Pos(brick).y, 0.25f, 0.02f);
}

TEST_F(PhysicsLifecycleTest, ASecondRigidbodyIsRefusedWithAWarning) {
  auto* ball = Ball("Ball", {0, 0, 0});
  rw::LogCapture log;
  EXPECT_EQ(ball->AddComponent<rw::Rigidbody>(), nullptr);
  EXPECT_TRUE(log.Contains("/Ball: already has a Rigidbody"));
  EXPECT_EQ(ball->GetComponents<rw::Rigidbody>().size(), 1u);
  // Removing one that is about to go, then adding again, is fine.
  rw::Destroy(Body(ball));
  // No frame has run since Destroy, so the old body is still waiting for its removal here, and the
  // duplicate check has to overlook it.
  EXPECT_NE(ball->AddComponent<rw::Rigidbody>(), nullptr);
}

TEST_F(PhysicsLifecycleTest, ClonesFallOnTheirOwnAndDestroyedOrDeactivatedBodiesLeaveTheWorld) {
  Ground();
  auto* ball = Ball("Ball", {0, 5, 0});
  auto* world = engine.Find<rw::PhysicsWorld>();
  ASSERT_NE(world, nullptr);
  // The ground may count as well, so later counts are compared with this baseline instead of a
  // fixed number.
  const int withOne = world->objectCount();
  auto* clone = rw::Instantiate(*ball, {3, 2, 0}, rw::Quat(1, 0, 0, 0));
  EXPECT_EQ(world->objectCount(), withOne + 1);
  Seconds(1.5f);
  EXPECT_NEAR(Pos(clone).y, 0.5f, 0.02f);
  EXPECT_NEAR(Pos(clone).x, 3, 1e-3f);
  EXPECT_NEAR(Pos(ball).x, 0, 1e-3f);
  // Switching off and on changes the count without a step, while Destroy below needs the end of a
  // frame first.
  clone->SetActive(false);
  EXPECT_EQ(world->objectCount(), withOne);
  clone->SetActive(true);
  EXPECT_EQ(world->objectCount(), withOne + 1);
  rw::Destroy(*clone);
  Steps(1);
  EXPECT_EQ(world->objectCount(), withOne);
}

TEST_F(PhysicsLifecycleTest, ALevelPartSwitchedOffLetsWhatRestsOnItFall) {
  auto* floor = Box("Floor", {0, -0.5f, 0}, {4, 1, 4});
  auto* ball = Ball("Ball", {0, 0.5f, 0});
  Seconds(3);  // long enough for the ball to fall asleep
  // The sleep is a precondition: an awake ball would fall anyway, and the test would not show that
  // losing the floor wakes a sleeping one.
  ASSERT_TRUE(Body(ball).IsSleeping());
  floor->SetActive(false);
  Seconds(0.5f);
  EXPECT_LT(Pos(ball).y, -0.5f);
}

TEST_F(PhysicsLifecycleTest, BadInputIsWarnedAboutAndTheWorldStaysFinite) {
  Ground();
  auto* ball = Ball("Ball", {0, 0.5f, 0});
  rw::LogCapture log;
  // The mass is a plain field, so the bad value is noticed at the next step, which also writes the
  // earlier value, 1, back into the field.
  Body(ball).mass = -2;
  Steps(1);
  EXPECT_TRUE(log.Contains("/Ball: Rigidbody mass -2 refused; keeping 1"));
  EXPECT_EQ(Body(ball).mass, 1);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // These calls refuse their input on the spot, so their warnings are checked without a step in
  // between. One bad component is enough to refuse the vector.
  Body(ball).AddForce({nan, 0, 0});
  Body(ball).AddTorque({0, std::numeric_limits<float>::infinity(), 0}, rw::ForceMode::Impulse);
  Body(ball).SetVelocity({0, nan, 0});
  EXPECT_TRUE(log.Contains("/Ball: refused a non-finite force"));
  EXPECT_TRUE(log.Contains("/Ball: refused a non-finite torque"));
  EXPECT_TRUE(log.Contains("/Ball: refused a non-finite velocity"));
  ball->transform().SetPosition({nan, 0, 0});
  EXPECT_TRUE(log.Contains("/Ball: refused a non-finite position"));
  // Unlike the mass, which keeps its earlier value, a negative drag is replaced by 0.
  Body(ball).drag = -1;
  Steps(1);
  EXPECT_TRUE(log.Contains("/Ball: Rigidbody drag -1 is out of range; using 0"));

  auto* empty = Make("EmptyMesh");
  empty->AddComponent<rw::MeshCollider>()->SetMesh(rw::MeshData{});
  Box("Flat", {5, 0, 0}, {1, 0, 1});
  Steps(1);
  EXPECT_TRUE(log.Contains("/EmptyMesh: MeshCollider has a mesh with no triangles; the collider is skipped"));
  EXPECT_TRUE(log.Contains("/Flat: BoxCollider has size (1, 0, 1)"));
  // The empty mesh and the flat box stay in the scene, so a warning repeated on later steps would
  // raise this count during the next second.
  const size_t warnings = log.Lines().size();
  Seconds(1);
  EXPECT_EQ(log.Lines().size(), warnings) << "each problem is reported once";
  EXPECT_TRUE(rw::IsFinite(Pos(ball)));
  EXPECT_NEAR(Pos(ball).y, 0.5f, 0.02f);
  EXPECT_TRUE(rw::IsFinite(Body(ball).velocity()));
}

TEST_F(PhysicsLifecycleTest, MeshCollidersTakeTheMeshFilterOrAMeshSetInCode) {
  auto* plane = Make("Plane");
  auto* filter = plane->AddComponent<rw::MeshFilter>();
  filter->shape = rw::PrimitiveShape::Plane;
  filter->size = {10, 1, 10};
  plane->AddComponent<rw::MeshCollider>();
  auto* ramp = Make("Ramp");
  ramp->transform().SetPosition({20, 0, 0});
  ramp->transform().SetLocalScale({2, 2, 2});
  // The scale turns the 2 by 2 plane into 4 by 4, reaching x 18 to 22 and z -2 to 2. OnCode at x
  // 21.5, z 1.5 would miss the unscaled plane, which ends at x 21 and z 1, so its landing shows
  // that the scale is applied.
  ramp->AddComponent<rw::MeshCollider>()->SetMesh(rw::MakePlane({2, 1, 2}));
  auto* onFilter = Ball("OnFilter", {1, 2, 1});
  auto* onCode = Ball("OnCode", {21.5f, 2, 1.5f});
  auto* offCode = Ball("OffCode", {22.5f, 2, 0});  // past the scaled plane's edge
  Seconds(1.5f);
  EXPECT_NEAR(Pos(onFilter).y, 0.5f, 0.02f);
  EXPECT_NEAR(Pos(onCode).y, 0.5f, 0.02f);
  EXPECT_LT(Pos(offCode).y, -1);
}

TEST_F(PhysicsLifecycleTest, AHingedPendulumSwingsWithinItsLimitsAndAMotorTurnsIt) {
  auto* arm = Box("Arm", {1, 5, 0}, {2, 0.2f, 0.2f});
  auto* body = arm->AddComponent<rw::Rigidbody>();
  auto* hinge = arm->AddComponent<rw::HingeJoint>();
  // The arm is 2 long and centred at x 1, so this local point is its left end, at (0, 5, 0) in the
  // world.
  hinge->anchor = {-1, 0, 0};
  hinge->axis = {0, 0, 1};
  hinge->useLimits = true;
  hinge->limits = {-45, 45};
  float lowest = 0;
  float highest = 0;
  // Sampling in the fixed step catches extremes that a single look after two seconds would miss.
  // Both signs are tracked, and the check takes the larger side, so the test does not depend on
  // which way counts as positive.
  Drive(arm).fixed = [&] {
    lowest = std::min(lowest, hinge->angle());
    highest = std::max(highest, hinge->angle());
  };
  Seconds(2);
  // Hung from its left end, the arm falls until the limit stops it; the pivot stays put.
  EXPECT_NEAR(std::max(-lowest, highest), 45, 3);
  EXPECT_NEAR(glm::length(arm->transform().TransformPoint(hinge->anchor) - Vec3(0, 5, 0)), 0, 0.02f);
  // The limit would stop the motor at 45 degrees and gravity would disturb its speed, so both are
  // switched off before the speed is measured.
  hinge->useLimits = false;
  hinge->useMotor = true;
  hinge->motor = {90, 100};
  body->useGravity = false;
  Seconds(1);
  EXPECT_NEAR(glm::degrees(body->angularVelocity().z), 90, 2);
}

TEST_F(PhysicsLifecycleTest, ASceneFileSetsUpBodiesCollidersMaterialsAndHinges) {
  // The process id keeps test processes running side by side from sharing a directory.
  const auto dir = std::filesystem::temp_directory_path() / ("rollway-physics-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "level.json") << R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [20, 1, 20], "material": {"friction": 0.2, "bounciness": 0.5}}]},
    {"name": "Finish", "tag": "Level Complete", "position": [0, 1, 5],
     "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0]}]},
    {"name": "Ball", "tag": "Player", "position": [0, 2, 0],
     "components": [{"type": "SphereCollider", "radius": 0.5},
                    {"type": "Rigidbody", "mass": 2, "angularDrag": 25, "constraints": "FreezeRotation"}]},
    {"name": "Door", "position": [3, 2, 0],
     "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"},
                    {"type": "HingeJoint", "anchor": [0, 0.5, 0], "axis": [0, 0, 1], "useMotor": true,
                     "motor": {"targetVelocity": 30, "force": 50}}]}
  ]})";
  engine.LoadSceneFile(dir / "level.json", "Level", 0);
  // The scene has been loaded by now, so the file can go before the simulation runs.
  std::filesystem::remove_all(dir);
  auto* ball = rw::FindByPath("/Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(Body(ball).mass, 2);
  EXPECT_EQ(Body(ball).constraints, rw::RigidbodyConstraints::FreezeRotation);
  auto* trigger = rw::FindByPath("/Finish")->GetComponent<rw::BoxCollider>();
  EXPECT_TRUE(trigger->isTrigger);
  EXPECT_EQ(rw::FindByPath("/Ground")->GetComponent<rw::BoxCollider>()->material.friction, 0.2f);
  Seconds(2);
  EXPECT_NEAR(Pos(ball).y, 0.5f, 0.02f) << "bounced, then settled";
  EXPECT_EQ(Body(ball).angularVelocity(), Vec3(0));
  // At 30 degrees a second the door can turn about 60 in two seconds; asking for 20 leaves room
  // for its weight pulling back.
  EXPECT_GT(rw::FindByPath("/Door")->GetComponent<rw::HingeJoint>()->angle(), 20);
}

namespace {

// The same little level twice: a ball rolled by a turning moment, a mover and a trigger, positions recorded.
std::vector<Vec3> RunLevel() {
  // A new engine for each call, gone on return, keeps the first run's objects out of the second.
  rw::Engine engine;
  // A frame lasts one fixed step, so the number of physics steps does not depend on how fast the
  // machine is.
  engine.SetFixedFrameTime(rw::Time::kFixedDeltaTime);
  auto& scene = engine.scene();
  auto* ground = scene.CreateObject("Ground");
  ground->AddComponent<rw::MeshCollider>()->SetMesh(rw::MakePlane({30, 1, 30}));
  auto* mover = scene.CreateObject("Mover");
  mover->transform().SetPosition({4, 0.25f, 0.3f});
  mover->AddComponent<rw::BoxCollider>();
  // The mover's path depends on game time, so the runs can match only if the clock starts over
  // with each engine.
  mover->AddComponent<Driver>()->frame = [mover] {
    mover->transform().Translate({0, 0, std::sin(static_cast<float>(rw::Time::Now())) * 0.05f});
  };
  auto* zone = scene.CreateObject("Zone");
  zone->transform().SetPosition({6, 0, 0});
  zone->AddComponent<rw::BoxCollider>()->isTrigger = true;
  auto* ball = scene.CreateObject("Ball");
  ball->transform().SetPosition({0, 1, 0});
  ball->AddComponent<rw::SphereCollider>();
  auto* body = ball->AddComponent<rw::Rigidbody>();
  body->maxAngularVelocity = 25;
  ball->AddComponent<Driver>()->fixed = [body] { body->AddTorque({1, 0, -5}); };
  std::vector<Vec3> track;
  for (int i = 0; i < 200; ++i) {
    engine.RunFrame();
    track.push_back(ball->transform().position());
  }
  return track;
}

}  // namespace

TEST(PhysicsDeterminismTest, TwoRunsOfTheSameLevelGiveIdenticalPositions) {
  const auto first = RunLevel();
  const auto second = RunLevel();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Equality is exact because a tiny difference can grow over later steps; stopping at the first
    // one names the step where the runs parted.
    ASSERT_EQ(first[i], second[i]) << "step " << i;
  }
  // Two runs in which nothing moved would match too, so the ball must also have travelled.
  EXPECT_GT(glm::length(first.back() - first.front()), 3);
}
