// The block puzzle and the turntable as shipped: a ball resting on one brick of the puzzle takes only that one down;
// the turntable turns its part either way and carries a ball round with it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "actors/RocksBreaker.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "tests/EngineFixture.h"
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
