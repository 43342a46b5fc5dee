// The first three levels are playable start to finish by hand-written routes (the level bot plays them all): a ball
// driven by a simple pilot through the stick alone, with the follow camera, reaches each finish without a fall; and a
// stick held forward rolls the ball along the camera.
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

}  // namespace

TEST(LevelsPlayable, FirstRollAlongTheWayOverTheTerracesPastTheSpinner) {
  Course course(1);
  std::string trace;
  ASSERT_TRUE(course.Drive({{0, 90}, {0, 130}, {0, 175}, {0, 280}, {0, 318.5f}}, 60, trace))
      << trace << " ball at " << course.ball().x << ", " << course.ball().y << ", " << course.ball().z;
  EXPECT_TRUE(course.InFinish()) << trace;
}

TEST(LevelsPlayable, ShiftingFloorsByRidingTheShuttlesAndTheLifters) {
  Course course(2);
  const char* lifter = "/Level02/Lifter/Part";
  std::string trace;
  ASSERT_TRUE(course.Drive({{0, 9, [&](rw::Scene& s) { return Rising(s, "/Level02/Shuttle"); }},
                            {0, 19, [&](rw::Scene& s) { return LocalOf(s, lifter, 1) < -0.5f; }},
                            {0, 28},
                            {0, 44},
                            {0, 81},
                            {0, 98},
                            {0, 125},
                            {0, 151},
                            {0, 210.5f}},
                           90, trace))
      << trace << " ball at " << course.ball().x << ", " << course.ball().y << ", " << course.ball().z;
  EXPECT_TRUE(course.InFinish()) << trace;
}

TEST(LevelsPlayable, PipeRunThroughBothPipesOverTheFlipperPastTheSpinnersAlongTheBeams) {
  Course course(3);
  std::string trace;
  ASSERT_TRUE(course.Drive({{0, 8},
                            {0, 21},
                            {0, 31},
                            {2.9f, 38},
                            {-2.9f, 48},
                            {0, 53},
                            {0, 59},
                            {0, 81},
                            {0, 100},
                            {0, 124},
                            {-2.9f, 130},
                            {2.9f, 140},
                            {0, 143},
                            {0, 149},
                            {0, 167},
                            {0, 178.5f}},
                           90, trace))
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
