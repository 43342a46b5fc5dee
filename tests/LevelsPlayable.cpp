// The first three levels are playable start to finish by hand-written routes (the level bot plays them all): a ball
// driven by a simple pilot through the stick (and the jump button over a gap), with the follow camera, reaches each
// finish without a fall; and a stick held forward rolls the ball along the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "actors/ObstacleController.h"
#include "gameplay/Ball.h"
#include "gameplay/BallUserControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "tests/LevelOutsideTheGame.h"
#include "tests/ServicesTestUtil.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kReach = 0.6f;

// One leg of a route: where to roll to, and what must hold before the pilot goes on from there.
struct Leg {
  float x;
  float z;
  std::function<bool(rw::Scene&)> ready = [](rw::Scene&) { return true; };
  const char* follow = nullptr;  // x and z are then offsets from this moving object
  float jumpAt = 0;              // on the way here, jump once this near: a takeoff short of a gap before the point
};

// A level with a ball at the spawn point and the follow camera, built from the game's own content files.
class Course {
 public:
  explicit Course(int level) {
    LinkGameContent(content_);
    std::ofstream(content_ / "course.json") << R"({"objects": [
        {"name": "DefaultSpawnPont", "position": [0, 1, 0]},
        )" << kCountdownHud << R"(,
        {"include": ")" << LevelFile(level) << R"("},
        {"prefab": "prefabs/balls/Ball1.json", "position": [0, 1, 0]},
        {"prefab": "prefabs/CameraRig.json"}]})";
    rw::EngineOptions o;
    o.headless = true;
    o.fixedDt = kFrame;
    o.seed = 1;
    o.contentDir = content_.path();
    engine_ = std::make_unique<rw::Engine>(o);
    engine_->LoadSceneFile("course.json", "Course", 0);
    ball_ = &engine_->scene().FindWithTag("Player")->transform();
  }

  rw::Engine& engine() { return *engine_; }
  rw::Scene& scene() { return engine_->scene(); }
  rw::Vec3 ball() const { return ball_->position(); }

  // Steers for `legs`, the stick turned from the wanted world direction into the camera's frame each frame.
  // Returns false when the ball fell below the course or ran out of time.
  bool Drive(const std::vector<Leg>& legs, double seconds, std::string& trace) {
    const auto* control = ball_->gameObject().GetComponent<BallUserControl>();
    size_t leg = 0;
    int jumpFrames = 0;
    size_t jumpedFor = legs.size();
    rw::Vec3 last = ball();
    for (int frame = 0; frame < seconds / kFrame; ++frame) {
      const rw::Vec3 p = ball();
      if (p.y < -2) return false;
      if (leg == legs.size()) return true;
      const Leg& target = legs[leg];
      const rw::Vec3 base = target.follow != nullptr ? scene().FindByPath(target.follow)->transform().position()
                                                     : rw::Vec3(0);
      const rw::Vec3 velocity = (p - last) / static_cast<float>(kFrame);
      last = p;
      const rw::Vec3 offset(base.x + target.x - p.x, 0, base.z + target.z - p.z);
      const bool there = glm::length(offset) < kReach;
      if (target.jumpAt > 0 && jumpedFor != leg && glm::length(offset) < target.jumpAt) {
        trace += rw::Format("jump for leg {} at {} s ({}, {}, {}); ", leg, rw::Time::Now(), p.x, p.y, p.z);
        jumpedFor = leg;
        jumpFrames = 6;
      }
      engine_->input().SetButton(rw::InputSource::Script, "Jump", jumpFrames > 0);
      if (jumpFrames > 0) --jumpFrames;
      if (there && target.ready(scene())) {
        trace += rw::Format("leg {} at {} s ({}, {}, {}); ", leg, rw::Time::Now(), p.x, p.y, p.z);
        ++leg;
        continue;
      }
      // A damped pull towards the target: slow down near it, hold still there while waiting.
      const rw::Vec3 want = offset * 1.5f - rw::Vec3(velocity.x, 0, velocity.z) * 0.6f;
      Steer(control, glm::length(want) < 0.15f ? rw::Vec3(0) : want);
      engine_->RunFrame();
    }
    return false;
  }

  bool InFinish() {
    for (rw::GameObject* finish : scene().FindAllWithTag("Level Complete")) {
      const auto* box = finish->GetComponent<rw::BoxCollider>();
      const rw::Vec3 local = finish->transform().InverseTransformPoint(ball()) - box->center;
      if (glm::all(glm::lessThanEqual(glm::abs(local), box->size * 0.5f + 0.5f))) return true;
    }
    return false;
  }

 private:
  void Steer(const BallUserControl* control, const rw::Vec3& want) {
    float h = 0;
    float v = 0;
    if (want != rw::Vec3(0) && control->cam) {
      const rw::Vec3 forward = rw::SafeNormalize(rw::Vec3(control->cam->forward().x, 0, control->cam->forward().z));
      const rw::Vec3 right = control->cam->right();
      const rw::Vec3 dir = glm::normalize(want);
      h = glm::dot(dir, right);
      v = glm::dot(dir, forward);
    }
    engine_->input().SetAxis(rw::InputSource::Script, "Horizontal", h);
    engine_->input().SetAxis(rw::InputSource::Script, "Vertical", v);
  }

  rw::testing::TempDir content_;
  std::unique_ptr<rw::Engine> engine_;
  rw::Transform* ball_ = nullptr;
};

float LocalOf(rw::Scene& scene, const char* path, int axis) {
  return scene.FindByPath(path)->transform().localPosition()[axis];
}

// A mover whose direction flag is clear is on its way towards +Max.
bool Rising(rw::Scene& scene, const char* path) {
  return !scene.FindByPath(path)->GetComponent<ObstacleController>()->Toggle;
}

// A spinner's bar lies along a way heading +z when its long axis is within 15 degrees of it: then a ball passing
// beside the hub gets by before the bar turns across its line.
bool BarAlongZ(rw::Scene& scene, const char* path) {
  return std::abs(scene.FindByPath(path)->transform().right().z) > 0.966f;
}

}  // namespace

TEST(LevelsPlayable, FirstRollRoundTheBendsUpToTheTerraceAndTheWideWayRoundToTheFinish) {
  Course course(1);
  std::string trace;
  ASSERT_TRUE(course.Drive({{0, 35},       {1.1f, 41.4f},   {4.1f, 45.9f},   {8.6f, 48.9f},  {14, 50},
                            {39, 50},      {45.4f, 51.1f},  {49.9f, 54.1f},  {52.9f, 58.6f}, {54, 64},
                            {54, 89},      {54, 97},        {51.1f, 103.1f}, {39.7f, 118.6f}, {42.6f, 131.7f},
                            {54, 147.3f},  {54, 166.2f},    {55, 172.7f},    {57.7f, 177.5f}, {62, 181.1f},
                            {79.3f, 191.1f}},
                           120, trace))
      << trace << " ball at " << course.ball().x << ", " << course.ball().y << ", " << course.ball().z;
  EXPECT_TRUE(course.InFinish()) << trace;
}

TEST(LevelsPlayable, ShiftingFloorsByRidingTheShuttlesAndTheLifterPastTheHurdles) {
  Course course(2);
  const char* lifter = "/Level02/Lifter/Part";
  // A shuttle at the near end of its run carries the ball over before its far end leaves the landing.
  const auto shuttleNear = [](const char* floor) {
    return [floor](rw::Scene& s) { return LocalOf(s, floor, 2) < -1.0f; };
  };
  // A hurdle's bar at the bottom of its run and rising is over the ball by the time the ball gets there.
  const auto hurdleRising = [](const char* hurdle, const char* bar) {
    return [hurdle, bar](rw::Scene& s) { return Rising(s, hurdle) && LocalOf(s, bar, 1) < -0.6f; };
  };
  std::string trace;
  ASSERT_TRUE(course.Drive({{0, 25},
                            {0.9f, 30.6f},
                            {3.5f, 34.5f},
                            {7.4f, 37.1f},
                            {12, 38},
                            {19, 38, shuttleNear("/Level02/Shuttle/Part")},
                            {31, 38},
                            {33, 38, [&](rw::Scene& s) { return LocalOf(s, lifter, 1) < -0.5f; }},
                            {38, 38, [&](rw::Scene& s) { return LocalOf(s, lifter, 1) > 0.6f; }},
                            {43, 38},
                            {51, 38},
                            {55.8f, 38.8f},
                            {59.1f, 40.9f},
                            {61.2f, 44.2f},
                            {62, 48},
                            {59, 61},
                            {56.1f, 67.1f},
                            {41.8f, 85.5f},
                            {44.8f, 96.5f},
                            {59, 114.9f},
                            {62, 117.9f},
                            {62, 134.9f, hurdleRising("/Level02/Hurdle", "/Level02/Hurdle/Bar")},
                            {62, 144.9f, hurdleRising("/Level02/Hurdle2", "/Level02/Hurdle2/Bar")},
                            {62, 154.9f, hurdleRising("/Level02/Hurdle3", "/Level02/Hurdle3/Bar")},
                            {62, 167.9f},
                            {62.8f, 175.7f},
                            {65.3f, 179.9f},
                            {69, 183},
                            {73.3f, 185.5f, shuttleNear("/Level02/Shuttle2/Part")},
                            {83.7f, 191.5f},
                            {98.4f, 200}},
                           150, trace))
      << trace << " ball at " << course.ball().x << ", " << course.ball().y << ", " << course.ball().z;
  EXPECT_TRUE(course.InFinish()) << trace;
}

TEST(LevelsPlayable, PipeRunThroughThePipesOverTheGapAlongTheHalfPipeOverTheFlipperPastTheSpinners) {
  Course course(3);
  std::string trace;
  ASSERT_TRUE(course.Drive({{0, 13},
                            {0, 27},
                            {0, 39},
                            {0.9f, 44.6f},
                            {3.5f, 48.5f},
                            {7.4f, 51.1f},
                            {12, 52},
                            {16, 52},
                            {.x = 30.5f, .z = 52, .jumpAt = 7.1f},
                            {35.5f, 52},
                            {51.5f, 52},
                            {69.5f, 52},
                            {75.1f, 52.9f},
                            {79, 55.5f},
                            {81.6f, 59.4f},
                            {82.5f, 64},
                            {82.5f, 71},
                            {85.5f, 83},
                            {85.5f, 110},
                            {84, 116},
                            {84, 122, [](rw::Scene& s) { return BarAlongZ(s, "/Level03/Spinner/Bar"); }},
                            {84, 131},
                            {81, 136, [](rw::Scene& s) { return BarAlongZ(s, "/Level03/Spinner2/Bar"); }},
                            {81, 145},
                            {82.5f, 149},
                            {82.5f, 163},
                            {83.6f, 169.4f},
                            {86.6f, 173.9f},
                            {91.1f, 176.9f},
                            {96.5f, 178},
                            {116.5f, 178}},
                           150, trace))
      << trace << " ball at " << course.ball().x << ", " << course.ball().y << ", " << course.ball().z;
  EXPECT_TRUE(course.InFinish()) << trace;
}

TEST(LevelsPlayable, StickHeldForwardRollsTheBallAlongTheCamerasForward) {
  Course course(1);
  course.engine().RunFrames(30);  // settled on the start pad, the camera behind it
  const auto* control = course.scene().FindWithTag("Player")->GetComponent<BallUserControl>();
  const rw::Vec3 forward = rw::SafeNormalize(rw::Vec3(control->cam->forward().x, 0, control->cam->forward().z));
  const rw::Vec3 start = course.ball();
  course.engine().input().SetAxis(rw::InputSource::Script, "Vertical", 1);
  course.engine().RunSeconds(1.5);
  const rw::Vec3 moved = course.ball() - start;
  EXPECT_GT(glm::dot(moved, forward), 3);
  EXPECT_NEAR(glm::length(glm::cross(rw::SafeNormalize(moved), forward)), 0, 0.05f);
}
