// The reacting pieces: the rock brick's drop and return, its registered instance and the reset of every brick, the
// bounce pad's contact normal, and the hurdle that only records its pose.
#include <gtest/gtest.h>

#include "actors/Bounce.h"
#include "actors/RocksBreaker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/EngineFixture.h"

namespace {

// Lets physics bring objects together and checks what the reacting components do, and when.
// Brick() and Ball() build the pieces, and RunUntil() advances game time to just before and just
// after a delay is due, so each delay is pinned to within a few frames. These windows are measured
// in kFrame, which SetUp() also gives the engine as its frame time. The hurdle test needs no
// contacts and runs on the plain engine fixture.
constexpr double kFrame = 0.02;

class ObstacleReactionTest : public EngineTest {
 protected:
  void SetUp() override { engine.SetFixedFrameTime(kFrame); }

  rw::GameObject* Brick(const std::string& name, const rw::Vec3& at) {
    auto* go = Make(name);
    go->transform().SetPosition(at);
    go->AddComponent<rw::BoxCollider>()->size = {2, 0.5f, 2};
    // Added after the position is set, so the place the brick records as its start is `at`.
    go->AddComponent<RocksBreaker>();
    return go;
  }

  // The default tag is the one that sets a brick off and that the bounce pad records.
  rw::GameObject* Ball(const rw::Vec3& at, const std::string& tag = "Player") {
    auto* go = Make("Ball");
    go->tag = tag;
    go->transform().SetPosition(at);
    go->AddComponent<rw::SphereCollider>();
    go->AddComponent<rw::Rigidbody>();
    return go;
  }

  // Runs frames until `seconds` of game time have passed since `since`.
  void RunUntil(double since, double seconds) {
    while (rw::Time::Now() + 1e-9 < since + seconds) engine.RunFrame();
  }
};

}  // namespace

TEST_F(ObstacleReactionTest, BrickDropsOneAndAHalfSecondsAfterATouchAndHangsBackFiveSecondsLater) {
  auto* brick = Brick("Brick", {0, 5, 0});
  // With a radius of 0.5 the ball would touch at 5.75, so it starts 0.01 above that.
  auto* ball = Ball({0, 5.76f, 0});  // resting on the brick's top at 5.25
  const rw::Vec3 start = brick->transform().localPosition();
  engine.RunFrame();  // the first step brings the touch
  const double touched = rw::Time::Now();
  EXPECT_EQ(brick->GetComponent<RocksBreaker>()->startPosition, start);

  // Checks at 1.46 s that nothing has happened yet, then at 1.52 s that the drop has begun.
  RunUntil(touched, 1.5 - 2 * kFrame);
  EXPECT_EQ(brick->GetComponent<rw::Rigidbody>(), nullptr);
  EXPECT_EQ(brick->transform().position(), start);
  RunUntil(touched, 1.5 + kFrame);
  // The brick has a Rigidbody only while it falls: it is added for the drop and gone again after
  // the return.
  auto* body = brick->GetComponent<rw::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->constraints, rw::RigidbodyConstraints::FreezeRotation);
  const double dropped = rw::Time::Now();
  // Without the ball nothing can touch the returned brick and start a second drop during the final
  // check.
  engine.scene().Destroy(*ball);

  RunUntil(dropped, 5 - 2 * kFrame);
  EXPECT_LT(brick->transform().position().y, start.y - 10);  // falling for almost 5 s
  EXPECT_NE(brick->GetComponent<rw::Rigidbody>(), nullptr);
  RunUntil(dropped, 5 + kFrame);
  EXPECT_EQ(brick->transform().localPosition(), start);
  EXPECT_EQ(brick->GetComponent<rw::Rigidbody>(), nullptr);
  engine.RunFrames(25);
  EXPECT_EQ(brick->transform().localPosition(), start);  // hanging still
}

TEST_F(ObstacleReactionTest, OnlyThePlayerSetsTheBrickOff) {
  auto* brick = Brick("Brick", {0, 5, 0});
  Ball({0, 5.76f, 0}, "Untagged");
  // Three seconds, twice the delay after which a player's touch would drop the brick.
  engine.RunFrames(150);
  EXPECT_EQ(brick->GetComponent<rw::Rigidbody>(), nullptr);
  EXPECT_EQ(brick->transform().position(), rw::Vec3(0, 5, 0));
}

TEST_F(ObstacleReactionTest, FirstBrickRegistersAndItsResetStandsEveryBrickAgainAtOnce) {
  auto* first = Brick("First", {0, 5, 0});
  auto* falling = Brick("Falling", {10, 5, 0});
  auto* touched = Brick("Touched", {20, 5, 0});
  engine.RunFrame();
  ASSERT_EQ(RocksBreaker::Instance.get(), first->GetComponent<RocksBreaker>());

  // One brick has dropped and fallen a long way, another was touched and is about to drop.
  Ball({10, 5.76f, 0});
  engine.RunFrame();
  RunUntil(rw::Time::Now(), 3);
  ASSERT_NE(falling->GetComponent<rw::Rigidbody>(), nullptr);
  ASSERT_LT(falling->transform().position().y, 0);
  auto* second = Ball({20, 5.76f, 0});
  engine.RunFrame();
  engine.scene().Destroy(*second);
  first->transform().SetPosition({0, -20, 3});

  rw::LogCapture log;
  RocksBreaker::Instance->ResetRockBricksPositions();
  EXPECT_EQ(log.Count("Reset"), 1);
  for (auto* brick : {first, falling, touched}) {
    SCOPED_TRACE(brick->name);
    EXPECT_EQ(brick->transform().localPosition(), brick->GetComponent<RocksBreaker>()->startPosition);
  }
  engine.RunFrame();
  EXPECT_EQ(falling->GetComponent<rw::Rigidbody>(), nullptr) << "hanging again, not falling on";
  // Nothing pending drops them later, nor moves them back from where they hang.
  RunUntil(rw::Time::Now(), 6);
  for (auto* brick : {first, falling, touched}) {
    SCOPED_TRACE(brick->name);
    EXPECT_EQ(brick->GetComponent<rw::Rigidbody>(), nullptr);
    EXPECT_EQ(brick->transform().localPosition(), brick->GetComponent<RocksBreaker>()->startPosition);
  }

  // A destroyed brick counts as none: the next brick that starts takes its place.
  engine.scene().Destroy(*first);
  engine.RunFrame();
  EXPECT_FALSE(RocksBreaker::Instance);
  auto* third = Brick("Third", {30, 5, 0});
  engine.RunFrame();
  EXPECT_EQ(RocksBreaker::Instance.get(), third->GetComponent<RocksBreaker>());
}

TEST_F(ObstacleReactionTest, BouncePadRecordsTheBallsContactNormalAndAppliesNoForce) {
  auto* pad = Make("Pad");
  pad->AddComponent<rw::BoxCollider>()->size = {4, 1, 4};  // top at 0.5
  auto* bounce = pad->AddComponent<Bounce>();
  auto* other = Make("Crate");
  // The crate's underside is at 0.65, so it falls 0.15 onto the pad, which takes about 0.17 s of
  // the 0.2 s run.
  other->transform().SetPosition({1.2f, 0.9f, 1.2f});
  other->AddComponent<rw::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  other->AddComponent<rw::Rigidbody>();
  engine.RunFrames(10);
  EXPECT_EQ(bounce->hitDir, rw::Vec3(0));  // a contact, but not with the player

  // Placed at the opposite corner from the crate, it falls 0.5 in about 0.32 s, leaving over half
  // of the 0.8 s to show a rebound.
  auto* ball = Ball({-1, 1.5f, -1});
  engine.RunFrames(40);
  EXPECT_NEAR(bounce->hitDir.y, -1, 1e-2f);  // from the ball towards the pad
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);  // resting: no rebound
}

