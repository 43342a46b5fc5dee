// The floors and volumes that change how the ball moves, as shipped, in the physics world: ice lets the same stick
// turn and brake the ball far less than a grippy floor; lava takes the ball at its first touch; water slows it and
// lets it sink slowly; a conveyor carries it along its own axis; a ball that leaves a zone, or whose zone is switched
// off or removed, gets its own drag back; a knocking part throws the ball back along the contact, once per cooldown,
// and not when landed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "actors/Knock.h"
#include "actors/SurfaceZone.h"
#include "gameplay/Ball.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/EngineFixture.h"
#include "tests/LevelOutsideTheGame.h"

namespace {

// Holds the stick one way: calls the ball's own move each physics step, as the player's controls do.
class HeldStick : public rw::Component {
 public:
  RW_FIELDS(HeldStick);
  RW_FIELD(rw::Vec3, direction, rw::Vec3(0));
  void FixedUpdate() override {
    if (auto* ball = GetComponent<Ball>()) ball->Move(direction, false);
  }
};

// Notes where the ball was when it first met a volume tagged "Dead", as BallCollision would take its fall.
class DeadProbe : public rw::Component {
 public:
  RW_FIELDS(DeadProbe);
  bool met = false;
  rw::Vec3 at{0};
  void OnTriggerEnter(rw::Collider& other) override {
    if (met || !other.CompareTag("Dead")) return;
    met = true;
    at = transform().position();
  }
};

}  // namespace

RW_COMPONENT(HeldStick) {}
RW_COMPONENT(DeadProbe) {}

namespace {

// A world of its own per case, stepped at 60 frames a second.
struct SurfaceWorld {
  rw::GameObject* Make(const std::string& name) { return engine.scene().CreateObject(name); }
  void RunGameSeconds(double seconds) {
    const double until = rw::Time::Now() + seconds - 1e-9;
    while (rw::Time::Now() < until) engine.RunFrame();
  }

  // The pieces (prefab entries of a scene file) and the player's ball, made as the shipped balls are.
  void Build(const std::string& pieces, const rw::Vec3& ballAt, bool gravity = true) {
    LinkGameContent(dir_);
    std::ofstream(dir_.path() / "scene.json") << R"({"objects": [)" << pieces << "]}";
    rw::SceneLoader(dir_.path()).Build(engine.scene(), "scene.json");
    engine.scene().Wake();
    ballObject = Make("Ball");
    ballObject->tag = "Player";
    ballObject->transform().SetPosition(ballAt);
    ballObject->AddComponent<rw::SphereCollider>()->material.friction = 0.9f;
    ball = ballObject->AddComponent<rw::Rigidbody>();
    ball->drag = 1;
    ball->useGravity = gravity;
    ballObject->AddComponent<Ball>();
    stick = ballObject->AddComponent<HeldStick>();
  }

  // Rolling along +z at `speed`, without slipping.
  void Roll(float speed) {
    ball->SetVelocity({0, 0, speed});
    ball->SetAngularVelocity({speed / 0.5f, 0, 0});
  }

  rw::Engine engine{HeadlessOptions()};
  rw::testing::TempDir dir_;
  rw::GameObject* ballObject = nullptr;
  rw::Rigidbody* ball = nullptr;
  HeldStick* stick = nullptr;
};

constexpr const char* kFloorPlace = R"("position": [0, -0.5, 0], "scale": [30, 1, 60])";

}  // namespace

TEST(SurfaceTest, OnIceTheSameStickTurnsAndBrakesTheBallFarLess) {
  struct Case {
    const char* what;
    rw::Vec3 stick;
    int along;  // the axis of velocity the stick works on
  };
  const Case cases[] = {{"turning right", {1, 0, 0}, 0}, {"braking", {0, 0, -1}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float change[2] = {};
    for (const int ice : {0, 1}) {
      SurfaceWorld t;
      const std::string piece = ice ? "IceFloor" : "Platform";
      t.Build(R"({"prefab": "prefabs/pieces/)" + piece + R"(.json", )" + kFloorPlace + "}", {0, 0.5f, -20});
      t.engine.RunFrames(10);  // settled on the floor
      t.ball->drag = 0;        // only the floor and the stick change its way
      t.Roll(6);
      const float before = t.ball->velocity()[c.along];
      t.stick->direction = c.stick;
      t.RunGameSeconds(1);
      change[ice] = std::abs(t.ball->velocity()[c.along] - before);
      if (ice) {
        EXPECT_GT(t.ball->velocity().z, 5) << "still sliding on the way it went";
      }
    }
    // A grippy floor answers the stick within the second; ice barely.
    EXPECT_GT(change[0], 3);
    EXPECT_LT(change[1], change[0] / 4) << "on the floor " << change[0] << ", on ice " << change[1];
  }
}

// Ice is slippery, not frictionless: a ball stopped on it still gets going under the stick, slowly, so a player who
// waits on ice can set off again.
TEST(SurfaceTest, FromRestOnIceTheStickStillGetsTheBallGoingSlowly) {
  float speed[2] = {};
  for (const int ice : {0, 1}) {
    SurfaceWorld t;
    const std::string piece = ice ? "IceFloor" : "Platform";
    t.Build(R"({"prefab": "prefabs/pieces/)" + piece + R"(.json", )" + kFloorPlace + "}", {0, 0.5f, -20});
    t.engine.RunFrames(10);
    t.ball->drag = 0;
    t.stick->direction = {0, 0, 1};
    t.RunGameSeconds(2);
    speed[ice] = glm::length(t.ball->velocity());
  }
  EXPECT_GT(speed[1], 1) << "stuck on the ice";
  EXPECT_LT(speed[1], speed[0] / 2) << "on the floor " << speed[0] << ", on ice " << speed[1];
}

TEST(SurfaceTest, ABallRollingOntoLavaFallsAtTheFirstTouch) {
  // A floor and, beyond it, lava flush with its top at y 0.
  SurfaceWorld t;
  t.Build(R"({"prefab": "prefabs/pieces/Platform.json", "position": [0, -0.25, 0], "scale": [6, 0.5, 6]},
             {"prefab": "prefabs/pieces/Lava.json", "position": [0, -0.25, 5], "scale": [6, 0.5, 4]})",
          {0, 0.5f, 0});
  auto* probe = t.ballObject->AddComponent<DeadProbe>();
  t.engine.RunFrames(5);
  t.Roll(3);
  t.RunGameSeconds(2);
  ASSERT_TRUE(probe->met);
  EXPECT_GT(probe->at.z, 2) << "not before the lava";
  EXPECT_GT(probe->at.y, 0.45f) << "on touching it, not after sinking in";
}

TEST(SurfaceTest, WaterSlowsTheBallAndLetsItSinkSlowly) {
  // The water's top at y 0; the ball starts just inside, moving along +z.
  const std::string water =
      R"({"prefab": "prefabs/pieces/Water.json", "position": [0, -10, 0], "scale": [20, 20, 60]})";
  float fell[2] = {};
  float speed[2] = {};
  for (const int inWater : {0, 1}) {
    SurfaceWorld t;
    t.Build(inWater ? water : R"({"name": "Nothing"})", {0, -0.6f, 0});
    t.ball->SetVelocity({0, 0, 5});
    t.RunGameSeconds(1);
    fell[inWater] = -0.6f - t.ballObject->transform().position().y;
    speed[inWater] = t.ball->velocity().z;
  }
  EXPECT_GT(fell[1], 0.1f) << "it still sinks";
  EXPECT_LT(fell[1], fell[0] / 4);
  EXPECT_LT(speed[1], speed[0] / 4);
}

TEST(SurfaceTest, AConveyorCarriesTheBallAlongItsOwnAxis) {
  struct Case {
    float yaw;
    rw::Vec3 way;
  };
  for (const Case& c : {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{-90, {-1, 0, 0}}}) {
    SCOPED_TRACE(c.yaw);
    SurfaceWorld t;
    t.Build(R"({"prefab": "prefabs/pieces/Conveyor.json", "position": [0, -0.25, 0], "rotation": [0, )" +
                std::to_string(c.yaw) + R"(, 0], "scale": [30, 0.5, 30]})",
            {0, 0.5f, 0});
    t.RunGameSeconds(1);
    const rw::Vec3 moved = t.ballObject->transform().position() - rw::Vec3(0, 0.5f, 0);
    EXPECT_GT(glm::dot(moved, c.way), 1) << "carried";
    EXPECT_LT(glm::length(moved - c.way * glm::dot(moved, c.way)), 0.05f) << "and only along the belt";
  }
}

TEST(SurfaceTest, TheBallGetsItsOwnDragBackWhenItLeavesOrTheZoneGoes) {
  const std::string water = R"({"prefab": "prefabs/pieces/Water.json", "position": [0, 0, 0], "scale": [4, 4, 4]})";
  struct Case {
    const char* what;
    void (*end)(SurfaceWorld&, rw::GameObject& zone);
  };
  const Case cases[] = {
      {"leaves",
       [](SurfaceWorld& t, rw::GameObject&) {
         t.ballObject->transform().SetPosition({0, 0, 10});
       }},
      {"zone switched off",
       [](SurfaceWorld&, rw::GameObject& zone) { zone.GetComponent<SurfaceZone>()->SetEnabled(false); }},
      {"zone removed", [](SurfaceWorld&, rw::GameObject& zone) { rw::Destroy(zone); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SurfaceWorld t;
    t.Build(water, {0, 0, 0}, false);
    rw::GameObject& zone = *t.engine.scene().roots()[0];
    t.engine.RunFrames(5);
    ASSERT_NEAR(t.ball->drag, 4, 1e-4f) << "inside";
    c.end(t, zone);
    t.engine.RunFrames(5);
    EXPECT_NEAR(t.ball->drag, 1, 1e-4f);
    // Nothing holds it up any more, nor slows it beyond its own drag.
    t.ball->useGravity = true;
    const float before = t.ball->velocity().y;
    t.engine.RunFrames(6);
    EXPECT_LT(t.ball->velocity().y - before, -0.8f);
  }
}

TEST(SurfaceTest, EachOfTwoBallsInsideGetsItsOwnDragBackAsItLeaves) {
  SurfaceWorld t;
  t.Build(R"({"prefab": "prefabs/pieces/Water.json", "scale": [6, 6, 6]})", {-1, 0, 0}, false);
  rw::GameObject* second = t.Make("Ball2");
  second->tag = "Player";
  second->transform().SetPosition({1, 0, 0});
  second->AddComponent<rw::SphereCollider>();
  auto* other = second->AddComponent<rw::Rigidbody>();
  other->drag = 1;
  other->useGravity = false;
  t.engine.RunFrames(5);
  ASSERT_NEAR(t.ball->drag, 4, 1e-4f);
  ASSERT_NEAR(other->drag, 4, 1e-4f);
  second->transform().SetPosition({0, 0, 10});
  t.engine.RunFrames(5);
  EXPECT_NEAR(other->drag, 1, 1e-4f) << "the one that left";
  EXPECT_NEAR(t.ball->drag, 4, 1e-4f) << "the one still inside";
}

TEST(SurfaceTest, AKnockingPartThrowsTheBallBackAlongTheContactOncePerCooldown) {
  // A wall across the way, its near face at z 0; the ball floats towards it without gravity.
  const char* wall = R"({"name": "Wall", "position": [0, 0, 1], "components": [
      {"type": "BoxCollider", "size": [10, 10, 2]}, {"type": "Knock", "strength": 4, "cooldown": 0.5}]})";
  SurfaceWorld t;
  t.Build(wall, {0, 0, -1}, false);
  t.ball->drag = 0;
  const auto throwAtWall = [&t] {
    t.ballObject->transform().SetPosition({0, 0, -0.7f});
    t.ball->SetVelocity({0, 0, 2});
    t.ball->SetAngularVelocity(rw::Vec3(0));
    t.engine.RunFrames(12);
  };
  throwAtWall();
  EXPECT_LT(t.ball->velocity().z, -3.5f) << "knocked back";
  EXPECT_NEAR(t.ball->velocity().y, 4 * Knock::kLiftShare, 0.1f) << "with a little lift";
  EXPECT_NEAR(t.ball->velocity().x, 0, 0.05f);

  throwAtWall();  // a fifth of a second later: within the cooldown, the wall only stops it
  EXPECT_GT(t.ball->velocity().z, -1);
  // Left resting against it, the ball is knocked again once the cooldown has run out, not before.
  t.RunGameSeconds(0.15);
  EXPECT_GT(t.ball->velocity().z, -1);
  t.RunGameSeconds(0.35);
  EXPECT_LT(t.ball->velocity().z, -3.5f) << "knocked again after the cooldown";
}

TEST(SurfaceTest, ABallLandingOnAKnockingPartIsNotKnocked) {
  const char* bar = R"({"name": "Bar", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [4, 1, 4]}, {"type": "Knock", "strength": 6}]})";
  SurfaceWorld t;
  t.Build(bar, {0, 1.5f, 0});
  t.RunGameSeconds(1);
  EXPECT_NEAR(glm::length(rw::Vec2(t.ball->velocity().x, t.ball->velocity().z)), 0, 0.05f);
  EXPECT_NEAR(t.ballObject->transform().position().y, 0.5f, 0.05f) << "resting on it";
}

TEST(SurfaceTest, UnusableValuesInAPieceAreReportedWithItsObjectAndMadeHarmless) {
  struct Case {
    const char* piece;
    const char* set;
    const char* line;
  };
  const Case cases[] = {
      {"Water", R"({"SurfaceZone": {"drag": -2}})",
       "/Water: SurfaceZone drag -2 must be a number of at least 0; using 0"},
      {"Scythe", R"({"Swing": {"period": 0}})",
       "/Scythe: Swing period 0 must be a positive number of seconds; it stands still"},
      {"Lava", R"({"GlowPulse": {"period": -1}})",
       "/Lava: GlowPulse period -1 must be a positive number of seconds; the glow holds still"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    rw::LogCapture log;
    SurfaceWorld t;
    t.Build(std::string(R"({"prefab": "prefabs/pieces/)") + c.piece + R"(.json", "set": )" + c.set + "}", {0, 0, 0});
    t.engine.RunFrames(30);
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [&](const std::string& l) { return l.find(c.line) != std::string::npos; }),
              1);
  }
}
