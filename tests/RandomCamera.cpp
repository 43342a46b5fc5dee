// The random camera: one of its three children turned on per start, each about a third of the time with the
// seeded generator; and on the shipped scene, the finish cut-scene's three cameras, off during play.
#include <gtest/gtest.h>

#include <array>

#include "actors/RandomCameraActivator.h"
#include "gameplay/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/PlayerPrefs.h"
#include "services/PrefKeys.h"
#include "tests/EngineFixture.h"

namespace {

// Runs rigs of camera children through the engine and reads back which children are switched on.
// The component picks once when a frame starts it, and again on each direct call of
// RandomCameraSelection. The tests need at least one frame between building a rig and looking at
// it. They cover single picks over many rigs, repeated picks on one rig, a rig with fewer children
// than it can pick, and the rig inside the shipped scene.
class RandomCameraTest : public EngineTest {
 protected:
  // A rig of three inactive cameras, started by the next frame.
  RandomCameraActivator* MakeRig(const std::string& name, int cameras = RandomCameraActivator::kCameraCount) {
    rw::GameObject* rig = Make(name);
    // The children are off before the component is added, so a camera found on after the first
    // frame was turned on by the rig.
    for (int i = 0; i < cameras; ++i) Make("Camera" + std::to_string(i + 1), rig)->SetActive(false);
    return rig->AddComponent<RandomCameraActivator>();
  }
  static std::array<bool, 3> Active(const RandomCameraActivator& rig) {
    std::array<bool, 3> on{};
    for (int i = 0; i < 3; ++i) on[i] = rig.transform().GetChild(i)->gameObject().activeSelf();
    return on;
  }
};

TEST_F(RandomCameraTest, OverManyStartsExactlyOneCameraIsOnAndEachIsChosenAboutAThirdOfTheTime) {
  constexpr int kStarts = 3000;
  // A fixed seed repeats the same 3000 picks in each run, so the share check below gives the same
  // answer each time.
  rw::Random::Seed(20240601);
  std::array<int, 3> chosen{};
  for (int start = 0; start < kStarts; ++start) {
    RandomCameraActivator* rig = MakeRig("Rig");
    engine.RunFrame();
    const std::array<bool, 3> on = Active(*rig);
    ASSERT_EQ(on[0] + on[1] + on[2], 1) << "start " << start;
    for (int i = 0; i < 3; ++i) chosen[i] += on[i];
    EXPECT_EQ(rig->Camera1.get(), &rig->transform().GetChild(0)->gameObject());
    EXPECT_EQ(rig->Camera3.get(), &rig->transform().GetChild(2)->gameObject());
    rw::Destroy(rig->gameObject());
  }
  for (int i = 0; i < 3; ++i) {
    // The tolerance of 0.04 lets each camera be chosen between 880 and 1120 times out of 3000.
    EXPECT_NEAR(chosen[i] / static_cast<double>(kStarts), 1.0 / 3, 0.04) << "camera " << i + 1;
  }
}

TEST_F(RandomCameraTest, ChoosingAgainTurnsOnOneMoreAndOffNone) {
  RandomCameraActivator* rig = MakeRig("Rig");
  engine.RunFrame();
  int on = 0;
  // Stops as soon as all three are on; the limit of 20 ends the loop if one never comes up.
  for (int pick = 0; pick < 20 && on < 3; ++pick) {
    const std::array<bool, 3> before = Active(*rig);
    rig->RandomCameraSelection();
    const std::array<bool, 3> after = Active(*rig);
    // False only for a camera that was on before the pick and is off after it.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(!before[i] || after[i]) << "camera " << i + 1 << " was turned off";
    on = after[0] + after[1] + after[2];
  }
  EXPECT_EQ(on, 3);
}

TEST_F(RandomCameraTest, ARigShortOfCamerasIsNamedAndPicksOfTheMissingOnesDoNothing) {
  rw::LogCapture log;
  rw::Random::Seed(3);
  RandomCameraActivator* rig = MakeRig("Short", 1);
  engine.RunFrame();
  for (int i = 0; i < 30; ++i) rig->RandomCameraSelection();
  EXPECT_TRUE(log.Contains("/Short: RandomCameraActivator needs 3 children (its cameras), it has 1"));
  EXPECT_TRUE(log.Contains("/Short: RandomCameraActivator has no camera"));
  EXPECT_TRUE(rig->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(rig->Camera2);
}

TEST_F(RandomCameraTest, TheFinishCamerasStayOffInPlayAndOneDrawsOverTheFollowCameraInTheCutScene) {
  rw::ScopedServices services;
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 2);
  engine.LoadBuildList();
  engine.LoadNow("Ball Balancing");
  engine.RunFrames(5);
  rw::GameObject* rig = rw::FindByPath("/PanelsCanvas/LevelCompleteCutScene/FinishShow/FinishCameras");
  ASSERT_NE(rig, nullptr);
  ASSERT_EQ(rig->transform().childCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(rig->transform().GetChild(i)->gameObject().activeInHierarchy());
  rw::GameObject* follow = rw::FindWithTag("MainCamera");
  ASSERT_NE(follow, nullptr);

  // The rig sits under this object, so its cameras can become active in the hierarchy only once it
  // is on.
  GamePlay::Instance->LevelCompleteCutScene->SetActive(true);
  engine.RunFrames(2);
  int on = 0;
  for (int i = 0; i < 3; ++i) {
    rw::GameObject& camera = rig->transform().GetChild(i)->gameObject();
    if (!camera.activeInHierarchy()) continue;
    ++on;
    // Cameras draw from the lowest depth up, so the greater depth puts this picture on top while
    // the follow camera stays on.
    EXPECT_GT(camera.GetComponent<rw::Camera>()->depth, follow->GetComponent<rw::Camera>()->depth);
  }
  EXPECT_EQ(on, 1);
  EXPECT_TRUE(follow->activeInHierarchy()) << "the follow camera keeps following";
}

}  // namespace
