// The movers of the levels: ObstacleController's modes and turning points, Pendulum's phase and Rotator's speed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actors/ObstacleController.h"
#include "actors/Pendulum.h"
#include "actors/Rotator.h"
#include "platform/core/Log.h"
#include "tests/EngineFixture.h"

namespace {

// Builds small scenes, runs the engine frame by frame and compares the resulting transforms with
// positions and angles worked out by hand. The ObstacleController tests share a fixture whose
// Mover() creates the component and the parts it drives, so it has to run before `part` or `other`
// is used. Flags, limits and axes are set after that and before the first frame. The Pendulum and
// Rotator tests need no such parts and use the engine fixture directly.
constexpr float kFrame = 1.0f / 60.0f;
// Far below one frame's slide at speed 1 (about 0.0167), so a missed or doubled frame still fails.
constexpr float kEps = 1e-3f;

class ObstacleMoverTest : public EngineTest {
 protected:
  // A mover on its own object and a part for each axis, all at the origin.
  ObstacleController& Mover() {
    // The parts are children of the mover's object, and the tests read their local positions.
    auto* go = Make("Mover");
    part = Make("Part", go);
    other = Make("Other", go);
    auto* c = go->AddComponent<ObstacleController>();
    // With this flag off the controller leaves flags, velocities and parts alone, so the fixture
    // turns it on for the tests.
    c->IsMovable = true;
    return *c;
  }

  // Null until Mover() runs; a second call in the same test would replace both pointers.
  rw::GameObject* part = nullptr;
  rw::GameObject* other = nullptr;
};

}  // namespace

TEST_F(ObstacleMoverTest, SlidesToEachTurningPointAndOneFrameBeyond) {
  auto& c = Mover();
  c.Mx = true;
  c.Max = 2;
  c.Speed = 1;
  c.X_Axis = &part->transform();

  std::vector<float> xs;
  // At speed 1 the limits are met at about 2 s, 6 s and 10 s (0 to 2, down to -2, up to 2); 800
  // frames last 13.3 s.
  for (int i = 0; i < 800; ++i) {  // past the third turning point, at 10 s
    engine.RunFrame();
    xs.push_back(part->transform().localPosition().x);
  }
  // Every frame moves by one frame's worth: a turning frame still applies the previous direction.
  for (size_t i = 1; i < xs.size(); ++i) ASSERT_NEAR(std::abs(xs[i] - xs[i - 1]), kFrame, kEps) << "frame " << i;
  EXPECT_NEAR(xs[0], kFrame, kEps);

  std::vector<size_t> turns;
  for (size_t i = 1; i + 1 < xs.size(); ++i) {
    // Two neighbouring steps of opposite sign have a negative product, so frame i holds the
    // extreme position.
    if ((xs[i] - xs[i - 1]) * (xs[i + 1] - xs[i]) < 0) turns.push_back(i);
  }
  // Fatal on failure, because the loop below indexes the first three turns.
  ASSERT_GE(turns.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    // Mirrors the turn at -2 so that the same three checks serve both ends.
    const float sign = k % 2 == 0 ? 1.0f : -1.0f;
    const float peak = xs[turns[k]] * sign;
    const float found = xs[turns[k] - 1] * sign;   // the value the turning frame read
    const float before = xs[turns[k] - 2] * sign;  // still short of the limit
    EXPECT_GE(found, 2 - kEps) << "turn " << k;
    // No tolerance here: if rounding leaves a step at 1.99999, the slide goes on for one more
    // frame, and then `found` is about 2.017 and `before` is still under 2.
    EXPECT_LT(before, 2) << "turn " << k;
    EXPECT_NEAR(peak, found + kFrame, kEps) << "turn " << k;
  }
  EXPECT_FALSE(c.My || c.Mz);
}

TEST_F(ObstacleMoverTest, FirstTranslationModeWinsAndTheOthersStayCleared) {
  auto& c = Mover();
  c.Mx = true;
  c.My = true;
  c.Mz = true;
  c.Max = 5;
  c.Speed = 1;
  // The three axes share one part, so a second mode still running would show in y or z of the same
  // position.
  c.X_Axis = &part->transform();
  c.Y_Axis = &part->transform();
  c.Z_Axis = &part->transform();
  engine.RunFrames(30);
  EXPECT_TRUE(c.Mx);
  EXPECT_FALSE(c.My);
  EXPECT_FALSE(c.Mz);
  const rw::Vec3 p = part->transform().localPosition();
  EXPECT_NEAR(p.x, 30 * kFrame, kEps);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FLOAT_EQ(p.z, 0);
}

TEST_F(ObstacleMoverTest, NoModeMovesNothingAndZeroesBothVelocities) {
  auto& c = Mover();
  c.X_Axis = &part->transform();
  // Preset so that the last check proves the reference is cleared, not merely never set.
  c.Tranx = &part->transform();
  // Left in place, these would carry the part 0.5 units and turn it 15 degrees in ten frames.
  c.moveUnitsPerSecond.value = {3, 0, 0};
  c.rotateDegreesPerSecond.value = {0, 90, 0};
  engine.RunFrames(10);
  EXPECT_EQ(part->transform().localPosition(), rw::Vec3(0));
  EXPECT_EQ(part->transform().localRotation(), rw::Quat(1, 0, 0, 0));
  EXPECT_EQ(c.moveUnitsPerSecond.value, rw::Vec3(0));
  EXPECT_EQ(c.rotateDegreesPerSecond.value, rw::Vec3(0));
  EXPECT_FALSE(c.Tranx);
}

TEST_F(ObstacleMoverTest, NotMovableChangesNothingNotEvenTheFlags) {
  auto& c = Mover();
  c.IsMovable = false;
  c.Mx = true;
  // A movable controller would clear this second flag, so finding it still set shows that the mode
  // selection was not reached.
  c.My = true;
  c.Max = 2;
  c.Speed = 1;
  c.X_Axis = &part->transform();
  c.moveUnitsPerSecond.value = {1, 0, 0};
  engine.RunFrames(10);
  EXPECT_TRUE(c.Mx);
  EXPECT_TRUE(c.My);
  EXPECT_EQ(part->transform().localPosition(), rw::Vec3(0));
  EXPECT_EQ(c.moveUnitsPerSecond.value, rw::Vec3(1, 0, 0));
}

TEST_F(ObstacleMoverTest, RealTimeMoverKeepsMovingWhileThePauseStopsTheOthers) {
  auto& realTime = Mover();
  realTime.Mx = true;
  // Far beyond the roughly one unit travelled here, so no turning point disturbs the distances.
  realTime.Max = 100;
  realTime.Speed = 1;
  realTime.ignoreTimescale = true;
  realTime.X_Axis = &part->transform();
  auto* go = Make("Scaled");
  auto* scaledPart = Make("ScaledPart", go);
  auto* scaled = go->AddComponent<ObstacleController>();
  scaled->IsMovable = true;
  scaled->Mx = true;
  scaled->Max = 100;
  scaled->Speed = 1;
  scaled->X_Axis = &scaledPart->transform();

  engine.RunFrames(2);
  rw::Time::SetTimeScale(0);
  const float realBefore = part->transform().localPosition().x;
  const float scaledBefore = scaledPart->transform().localPosition().x;
  engine.RunFrames(60);
  EXPECT_NEAR(part->transform().localPosition().x - realBefore, 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(scaledPart->transform().localPosition().x, scaledBefore);
  // The scale is set by a static call, not on an object of this test, so it is put back here. The
  // checks above are non-fatal, so this line is reached even when they fail.
  rw::Time::SetTimeScale(1);
}

TEST_F(ObstacleMoverTest, RockingAboutZRunsBetweenATwelfthOfMaxAndMax) {
  auto& c = Mover();
  c.Rz = true;
  c.Max = 60;
  c.Speed = 30;
  c.Z_Axis = &part->transform();
  float low = 1000;
  float high = -1000;
  bool wentUp = false;
  // Eight seconds at 30 degrees per second cover the climb to 60 (2 s), the descent to 5 (about
  // 3.8 s) and another full rise and fall.
  for (int i = 0; i < 60 * 8; ++i) {
    const float before = part->transform().eulerAngles().z;
    engine.RunFrame();
    const float after = part->transform().eulerAngles().z;
    ASSERT_NEAR(std::abs(after - before), 30 * kFrame, 0.01f) << "frame " << i;
    // At 3 s the part is on its first way down, near 30 degrees, so the starting angle 0 cannot
    // count as the low point.
    if (i > 60 * 3) {  // past the first climb from 0
      low = std::min(low, after);
      high = std::max(high, after);
    }
    wentUp = wentUp || after > before;
  }
  EXPECT_TRUE(wentUp);
  // A turn overshoots by one 0.5 degree frame, or two if rounding delays it, so 60 to 61 is
  // accepted; the low end mirrors this with 4 to 5.
  EXPECT_NEAR(high, 60 + 0.5f, 0.51f);
  EXPECT_NEAR(low, 5 - 0.5f, 0.51f);
}

TEST_F(ObstacleMoverTest, LastModesPartTakesBothMotionsAndAMissingPartEndsTheStep) {
  // Mx drives Part, Ry then takes over: Other gets the translation and the spin, Part stands still.
  auto& c = Mover();
  c.Mx = true;
  c.Ry = true;
  c.Max = 10;
  c.Speed = 60;
  c.X_Axis = &part->transform();
  c.Y_Axis = &other->transform();
  c.moveUnitsPerSecond.space = rw::Space::World;  // along x whatever the spin
  // Six frames at 60 per second give 6 units and 6 degrees, short of Max, so neither motion turns
  // back.
  engine.RunFrames(6);
  EXPECT_EQ(part->transform().localPosition(), rw::Vec3(0));
  EXPECT_NEAR(other->transform().localPosition().x, 6 * 60 * kFrame, kEps);
  EXPECT_NEAR(other->transform().localEulerAngles().y, 6 * 60 * kFrame, 0.01f);
  EXPECT_EQ(c.Tranx.get(), &other->transform());

  // With the sliding part missing, the spin of the same frame is skipped too.
  c.X_Axis = nullptr;
  const rw::Quat spunBefore = other->transform().localRotation();
  engine.RunFrames(6);
  EXPECT_EQ(other->transform().localRotation(), spunBefore);
}

TEST_F(EngineTest, PendulumSwingsWithGameTimeWhateverItsSpeed) {
  auto* slow = Make("Slow")->AddComponent<Pendulum>();
  auto* fast = Make("Fast")->AddComponent<Pendulum>();
  slow->speed = 0.5f;
  fast->speed = 9;
  for (int i = 0; i < 90; ++i) {
    engine.RunFrame();
    const float t = static_cast<float>(rw::Time::Now());
    // The phase is game time alone: at t = 0.5 the angle is 75 * 0.479, about 36 degrees, for both
    // speeds.
    const float expected = 75 * std::sin(t);
    const rw::Quat want = rw::EulerToQuat({0, 0, expected});
    for (Pendulum* p : {slow, fast}) {
      const rw::Quat got = p->transform().localRotation();
      // A quaternion and its negative are the same rotation, hence the absolute value.
      ASSERT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5f) << "frame " << i << " t " << t;
    }
  }
}

TEST_F(EngineTest, PendulumRandomStartDrawsItsPhaseInZeroToOne) {
  float lowest = 2;
  float highest = -1;
  for (int i = 0; i < 50; ++i) {
    auto* go = Make(rw::Format("P{}", i));
    // Inactive while it is set up, so that randomStart is already true when activation draws the
    // phase.
    go->SetActive(false);
    auto* p = go->AddComponent<Pendulum>();
    p->randomStart = true;
    go->SetActive(true);
    EXPECT_GE(p->random, 0.0f);
    EXPECT_LE(p->random, 1.0f);
    lowest = std::min(lowest, p->random);
    highest = std::max(highest, p->random);
  }
  // With 50 even draws, the chance that none falls below 0.2 is about 1 in 70,000.
  EXPECT_LT(lowest, 0.2f);
  EXPECT_GT(highest, 0.8f);
  auto* plain = Make("Plain")->AddComponent<Pendulum>();
  EXPECT_EQ(plain->random, 0.0f);
}

TEST_F(EngineTest, RotatorTurnsAHundredTimesItsSpeedInDegreesPerSecondAboutItsOwnZ) {
  auto* go = Make("Spinner");
  // Tilts the object's own z away from the world's z; a spin about the world axis would move
  // forward().
  go->transform().SetLocalEulerAngles({90, 0, 0});
  const rw::Vec3 axis = go->transform().forward();
  go->AddComponent<Rotator>();  // speed 3
  engine.RunFrames(6);          // 0.1 s
  EXPECT_NEAR(glm::length(go->transform().forward() - axis), 0, 1e-5f);
  // Removing the starting tilt leaves the turn in the object's own frame: 3 * 100 * 0.1 s = 30
  // degrees.
  const rw::Quat turned = glm::inverse(rw::EulerToQuat({90, 0, 0})) * go->transform().localRotation();
  EXPECT_NEAR(rw::QuatToEuler(turned).z, 30, 0.01f);
}
