// The axis mover: full "Vertical" moves it its speed a second along its own forward axis, full "Horizontal" turns
// it its rate a second about its own up axis, in game time.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "actors/Player.h"
#include "platform/core/Time.h"
#include "tests/EngineFixture.h"

namespace {

class PlayerMoverTest : public EngineTest {
 protected:
  void SetUp() override {
    mover = Make("Mover");
    mover->transform().SetPosition(rw::Vec3(1, 2, 3));
    mover->transform().SetEulerAngles(rw::Vec3(0, 90, 0));  // facing +x
    player = mover->AddComponent<Player>();
  }
  void Hold(float vertical, float horizontal) {
    engine.input().SetAxis(rw::InputSource::Script, "Vertical", vertical);
    engine.input().SetAxis(rw::InputSource::Script, "Horizontal", horizontal);
  }
  float Yaw() const { return rw::QuatToEuler(mover->transform().rotation()).y; }

  rw::GameObject* mover = nullptr;
  Player* player = nullptr;
};

TEST_F(PlayerMoverTest, FullInputMovesTwentyUnitsASecondAlongItsForwardAndTurnsThirtyDegreesASecond) {
  EXPECT_EQ(player->moveSpeed, 20.0f);
  EXPECT_EQ(player->rotationSpeed, 30.0f);
  Hold(1, 0);
  engine.RunFrame();  // the input reaches the next frame
  const rw::Vec3 start = mover->transform().position();
  engine.RunFrames(60);
  const rw::Vec3 moved = mover->transform().position() - start;
  EXPECT_NEAR(moved.x, 20.0f, 0.01f);
  EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-3f);

  Hold(0, 1);
  engine.RunFrame();
  const float yaw = Yaw();
  const rw::Vec3 at = mover->transform().position();
  engine.RunFrames(60);
  EXPECT_NEAR(Yaw() - yaw, 30.0f, 0.05f);
  EXPECT_NEAR(glm::distance(mover->transform().position(), at), 0.0f, 1e-5f);

  Hold(-0.5f, -1);
  engine.RunFrame();
  const float turned = Yaw();
  engine.RunFrames(30);
  EXPECT_NEAR(Yaw() - turned, -15.0f, 0.05f) << "half a second of full left";
}

TEST_F(PlayerMoverTest, StoppedTimeHoldsItStill) {
  Hold(1, 1);
  rw::Time::SetTimeScale(0);
  engine.RunFrame();
  const rw::Vec3 start = mover->transform().position();
  const float yaw = Yaw();
  engine.RunFrames(30);
  EXPECT_EQ(mover->transform().position(), start);
  EXPECT_EQ(Yaw(), yaw);
}

}  // namespace
