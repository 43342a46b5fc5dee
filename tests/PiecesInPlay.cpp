// Pieces as shipped: a ball resting on one brick of the block puzzle takes only that one down; the turntable turns
// its part either way and carries a ball round with it; a ball rolled round a banked bend, over a smooth ramp or
// across a half pipe keeps to it; scenery lies wholly inside its colliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "actors/RocksBreaker.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/physics/Rigidbody.h"
#include "tests/EngineFixture.h"
#include "tests/PhysicsFixture.h"
#include "tests/LevelOutsideTheGame.h"

namespace {

class PieceTest : public EngineTest {
 protected:
  // The piece at the origin (with `set` overrides) and a ball resting at `ballAt`; returns the piece.
  rw::GameObject& Build(const std::string& piece, const rw::Vec3& ballAt, const std::string& set = "{}") {
    LinkGameContent(dir_);
    std::ofstream(dir_.path() / "scene.json")
        << R"({"objects": [{"prefab": "prefabs/pieces/)" << piece << R"(.json", "set": )" << set << R"(},
               {"name": "Ball", "tag": "Player", "position": [)"
        << ballAt.x << ", " << ballAt.y << ", " << ballAt.z << R"(],
                "components": [{"type": "SphereCollider", "radius": 0.5, "material": {"friction": 0.9}},
                               {"type": "Rigidbody", "mass": 1, "drag": 1}]}]})";
    rw::SceneLoader(dir_.path()).Build(engine.scene(), "scene.json");
    engine.scene().Wake();
    return *engine.scene().roots()[0];
  }

  rw::GameObject& Ball() { return *engine.scene().roots()[1]; }

  void RunFor(double seconds) {
    const double until = rw::Time::Now() + seconds;
    while (rw::Time::Now() + 1e-9 < until) engine.RunFrame();
  }

  rw::testing::TempDir dir_;
};

// Heading about the vertical, in degrees, of a horizontal direction.
float Heading(const rw::Vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }

float Turned(float from, float to) { return std::remainder(to - from, 360.0f); }

}  // namespace

TEST_F(PieceTest, BlockPuzzleDropsOnlyTheBrickTheBallRestsOn) {
  rw::GameObject& puzzle = Build("BlockPuzzle", {0, 0.76f, -1});  // on the middle brick of row 3
  rw::Transform* rowThree = nullptr;
  std::vector<rw::Transform*> others;
  int bricks = 0;
  for (rw::Transform* block : puzzle.transform().children()) {
    if (block->gameObject().GetComponent<RocksBreaker>() == nullptr) continue;
    ++bricks;
    const rw::Vec3 at = block->localPosition();
    if (std::abs(at.x) < 0.01f && std::abs(at.z + 1) < 0.01f) {
      rowThree = block;
    } else {
      others.push_back(block);
    }
  }
  EXPECT_EQ(bricks, 18) << "a floor 3 bricks wide and 6 long, without holes";
  ASSERT_NE(rowThree, nullptr);

  RunFor(2.5);
  EXPECT_LT(rowThree->position().y, -0.5f) << "the touched brick has dropped";
  EXPECT_LT(Ball().transform().position().y, 0.0f) << "and the ball with it";
  for (const rw::Transform* other : others) EXPECT_NEAR(other->position().y, 0, 1e-3f) << other->gameObject().name;
}

class TurntableTest : public PieceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TurntableTest, TurnsItsPartAtItsSpeedAndCarriesABallRound) {
  const bool reversed = GetParam();
  rw::GameObject& table =
      Build("Turntable", {2.5f, 0.76f, 0}, reversed ? R"({"ObstacleController": {"ToggleR": true}})" : "{}");
  rw::Transform* part = table.transform().Find("Part");
  ASSERT_NE(part, nullptr);
  const float partFrom = Heading(part->right());
  const float ballFrom = Heading(Ball().transform().position());

  RunFor(2);
  const float partTurn = Turned(partFrom, Heading(part->right()));
  EXPECT_NEAR(std::abs(partTurn), 60, 3) << "30 degrees a second";
  EXPECT_EQ(partTurn > 0, !reversed) << "ToggleR turns it the other way";

  const rw::Vec3 ball = Ball().transform().position();
  const float ballTurn = Turned(ballFrom, Heading(ball));
  EXPECT_GT(ballTurn * partTurn, 0) << "the ball goes round the same way";
  // A free ball rolls as the table turns under it and goes round at a fraction of its rate, drag taking more.
  EXPECT_GT(std::abs(ballTurn), 5) << "carried round, not left behind";
  EXPECT_GT(ball.y, 0.5f) << "still on the table";
  EXPECT_LT(std::hypot(ball.x, ball.z), 4) << "still on the table";
}

INSTANTIATE_TEST_SUITE_P(BothWays, TurntableTest, ::testing::Bool());

namespace {

// Course pieces that turn and climb: a ball set rolling with no drag (as if the player kept it going) must follow
// them as laid, without leaving the surface.
class CoursePieceTest : public PieceTest {
 protected:
  // `pieces` (scene objects, JSON) and a ball (spinning as fast as the game's may) set off from `ballAt` along +z at `speed`, rolling; returns the ball.
  rw::GameObject& Roll(const std::string& pieces, const rw::Vec3& ballAt, float speed, float drag = 0) {
    LinkGameContent(dir_);
    std::ofstream(dir_.path() / "scene.json")
        << R"({"objects": [{"name": "Ball", "tag": "Player", "position": [)" << ballAt.x << ", " << ballAt.y << ", "
        << ballAt.z << R"(],
                "components": [{"type": "SphereCollider", "radius": 0.5, "material": {"friction": 0.9}},
                               {"type": "Rigidbody", "mass": 1, "drag": )"
        << drag << R"(, "angularDrag": 0.05, "maxAngularVelocity": 25}]}, )" << pieces << "]}";
    rw::SceneLoader(dir_.path()).Build(engine.scene(), "scene.json");
    engine.scene().Wake();
    engine.RunFrame();  // the body joins the world on its first frame
    rw::GameObject& ball = *engine.scene().roots()[0];
    auto* body = ball.GetComponent<rw::Rigidbody>();
    body->SetVelocity({0, 0, speed});
    body->SetAngularVelocity({speed / 0.5f, 0, 0});
    return ball;
  }

  // Runs `seconds`, calling `probe` with the ball's place after every frame.
  template <class Fn>
  void Watch(rw::GameObject& ball, double seconds, Fn&& probe) {
    const double until = rw::Time::Now() + seconds;
    while (rw::Time::Now() + 1e-9 < until) {
      engine.RunFrame();
      probe(ball.transform().position());
    }
  }
};

}  // namespace

// A 90° bend of radius 10, its top at 0, banked so the ball leans into it, rolled round at speed by a player who
// steers along it as the game's ball is steered (a turning moment at its move power); past its end a straight lane,
// placed and turned by the arc's end point, carries the ball on towards +x.
TEST_F(CoursePieceTest, ABallRolledRoundABankedBendStaysOnItAndLeavesHeadingPlusX) {
  const float radius = 10;
  const rw::ArcEnd end = rw::ArcEndPoint(radius, 90);
  const rw::Vec3 next = end.position + end.heading * 10.0f + rw::Vec3{0, -0.25f, 0};
  rw::GameObject& ball = Roll(
      rw::Format(R"({"prefab": "prefabs/pieces/CurvedLane.json", "position": [0, -0.25, 0],
                     "set": {"MeshFilter": {"radius": {}, "angle": 90, "bank": 25}}},
                    {"prefab": "prefabs/pieces/Platform.json", "position": [{}, {}, {}], "rotation": [0, {}, 0],
                     "scale": [6, 0.5, 20]})",
                 radius, next.x, next.y, next.z, end.yaw),
      {0, 0.5f, 0.6f}, 7, 1);
  const rw::Vec3 turnCentre{radius, 0, 0};
  auto* body = ball.GetComponent<rw::Rigidbody>();
  ball.AddComponent<Driver>()->fixed = [&] {
    const rw::Vec3 q = ball.transform().position() - turnCentre;
    const float along = std::atan2(q.z, -q.x);  // the angle swept so far
    rw::Vec3 want{1, 0, 0};
    if (along < glm::radians(90.0f)) {
      const rw::Vec3 outward{-std::cos(along), 0, std::sin(along)};
      const float off = std::hypot(q.x, q.z) - radius;
      want = glm::normalize(rw::Vec3{std::sin(along), 0, std::cos(along)} - outward * (0.3f * off));
    }
    body->AddTorque(rw::Vec3{want.z, 0, -want.x} * 5.0f);
  };
  float lowest = 1;
  float widest = 0;  // from the bend's centre line
  bool passedEnd = false;
  float headingOff = 0;
  Watch(ball, 4, [&](const rw::Vec3& p) {
    lowest = std::min(lowest, p.y);
    if (passedEnd) return;
    widest = std::max(widest, std::abs(std::hypot(p.x - radius, p.z) - radius));
    if (glm::dot(p - end.position, end.heading) > 0) {
      passedEnd = true;
      headingOff = Heading(body->velocity()) - 90;
    }
  });
  ASSERT_TRUE(passedEnd) << "rolled right round the bend";
  EXPECT_GT(lowest, 0.4f) << "never dropped off the lane or through it";
  EXPECT_LT(widest, 2.5f) << "kept to the 6-wide lane round the bend";
  EXPECT_NEAR(headingOff, 0, 15) << "left the bend heading +x";
  const rw::Vec3 at = ball.transform().position();
  EXPECT_GT(at.x, end.position.x + 3) << "carried on along the straight";
  EXPECT_NEAR(at.z, end.position.z, 2.5f) << "on the straight, which lies along x";
}

// Up a slope 1.5 high and 8 long between two floors at speed: the eased ramp keeps the ball on it over the crest,
// where the straight wedge throws it. On the way up the ball skims the seams between the eased ramp's facets by a few
// centimetres (Bullet's contacts with a triangle mesh), never enough to leave it.
struct RampCase {
  const char* piece;
  bool keepsContact;
};

class RampRollTest : public CoursePieceTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(RampRollTest, ABallRolledOverItKeepsContactOnlyWhereTheRampIsEased) {
  const RampCase c = GetParam();
  rw::GameObject& ball = Roll(
      rw::Format(R"({"prefab": "prefabs/pieces/Platform.json", "position": [0, -0.25, -10], "scale": [6, 0.5, 12]},
                    {"prefab": "prefabs/pieces/{}.json", "position": [0, 0.75, 0], "scale": [6, 1.5, 8]},
                    {"prefab": "prefabs/pieces/Platform.json", "position": [0, 1.25, 14], "scale": [6, 0.5, 20]})",
                 c.piece),
      {0, 0.5f, -12}, 8);
  // The ball's height over the surface below its centre: the floor, then the ramp's top, then the upper floor.
  const auto surface = [&](float z) {
    const float t = std::clamp((z + 4) / 8, 0.0f, 1.0f);
    return 1.5f * (c.keepsContact ? (t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t)) : t);
  };
  float onSlope = 0;   // the most the ball rose off the ramp on its way up
  float overCrest = 0;  // and off the floor beyond its crest
  Watch(ball, 3, [&](const rw::Vec3& p) {
    float& highest = p.z < 3 ? onSlope : overCrest;
    highest = std::max(highest, p.y - 0.5f - surface(p.z));
  });
  EXPECT_GT(ball.transform().position().z, 6) << "over the ramp and onto the floor above";
  if (c.keepsContact) {
    EXPECT_LT(overCrest, 0.04f) << "thrown off the crest";
    EXPECT_LT(onSlope, 0.08f) << "bounced off the slope";
  } else {
    EXPECT_GT(overCrest, 0.08f) << "the plain ramp no longer shows the hop this guards against";
  }
}

INSTANTIATE_TEST_SUITE_P(EasedAndStraight, RampRollTest,
                         ::testing::Values(RampCase{"SmoothRamp", true}, RampCase{"Ramp", false}),
                         [](const ::testing::TestParamInfo<RampCase>& info) { return std::string(info.param.piece); });

// A half pipe placed like a Platform of its thickness has its floor's top at 0: a ball let go high on one curved wall
// rolls down, swings up the other and, slowed, ends on the flat of the floor (1.5 either side of the middle, inside
// the curves of radius 1.2), resting on it as on a Platform.
TEST_F(CoursePieceTest, ABallLetGoOnAHalfPipesWallSwingsUpTheOtherAndComesBackToItsFloor) {
  rw::GameObject& ball =
      Roll(R"({"prefab": "prefabs/pieces/HalfPipe.json", "position": [0, -0.15, 0]})", {2.1f, 1.2f, 0}, 0, 0.3f);
  float highestOtherSide = -1;
  Watch(ball, 12, [&](const rw::Vec3& p) {
    if (p.x < 0) highestOtherSide = std::max(highestOtherSide, p.y);
  });
  EXPECT_GT(highestOtherSide, 0.6f) << "swung up the far wall";
  const rw::Vec3 at = ball.transform().position();
  EXPECT_LT(std::abs(at.x), 1.5f) << "back on the flat of the floor";
  EXPECT_NEAR(at.y, 0.5f, 0.03f) << "on the floor, its top at 0";
}

// Scenery stands off the way, where the follow camera, keeping out of colliders, may swing past it: every corner of
// every mesh of it lies inside one of its solid colliders, so the camera never ends up inside what it draws.
class SceneryTest : public PieceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SceneryTest, IsWhollyInsideItsColliders) {
  const char* piece = GetParam();
  rw::GameObject& scenery = Build(piece, {50, 0.5f, 0});
  const auto boxes = scenery.GetComponentsInChildren<rw::BoxCollider>();
  const auto capsules = scenery.GetComponentsInChildren<rw::CapsuleCollider>();
  ASSERT_FALSE(boxes.empty() && capsules.empty()) << "no collider";
  for (const rw::CapsuleCollider* capsule : capsules) ASSERT_EQ(capsule->direction, 1) << "a capsule stands upright";
  const auto inside = [&](const rw::Vec3& world) {
    constexpr float kSlack = 0.01f;
    for (const rw::BoxCollider* box : boxes) {
      const rw::Vec3 local = box->transform().InverseTransformPoint(world) - box->center;
      if (glm::all(glm::lessThanEqual(glm::abs(local), box->size * 0.5f + kSlack))) return true;
    }
    for (const rw::CapsuleCollider* capsule : capsules) {
      const rw::Vec3 local = capsule->transform().InverseTransformPoint(world) - capsule->center;
      const float straight = std::max(0.0f, capsule->height * 0.5f - capsule->radius);
      const rw::Vec3 onAxis{0, std::clamp(local.y, -straight, straight), 0};
      if (glm::length(local - onAxis) <= capsule->radius + kSlack) return true;
    }
    return false;
  };
  int meshes = 0;
  for (const rw::MeshFilter* filter : scenery.GetComponentsInChildren<rw::MeshFilter>()) {
    ++meshes;
    for (const rw::Vec3& p : filter->Mesh().positions) {
      const rw::Vec3 world = filter->transform().TransformPoint(p);
      ASSERT_TRUE(inside(world)) << filter->gameObject().Path() << " sticks out at (" << world.x << ", " << world.y
                                 << ", " << world.z << ")";
    }
  }
  EXPECT_GT(meshes, 0);
}

INSTANTIATE_TEST_SUITE_P(Pieces, SceneryTest, ::testing::Values("Rock", "Tree", "Pillar", "Crystal"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
