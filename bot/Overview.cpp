// Overview: the level's bounds framed by an oblique camera, the interface hidden, the route drawn as lines.
#include "bot/Overview.h"

#include <algorithm>
#include <cmath>

#include "actors/LevelFraming.h"
#include "bot/Autoplay.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "services/Replays.h"

namespace {

constexpr float kAspect = 16.0f / 9;  // the window's usual shape; a wider one only adds room at the sides
constexpr float kCameraDepth = 1000;  // drawn after, and so over, the game's own cameras
constexpr float kLineLift = 0.15f;  // the route floats a little over the floor it marks
constexpr int kCircleSegments = 20;
constexpr rw::Color kLegColor{1, 0.9f, 0.1f, 1};
// The level's other lines, told apart from the racing line: the shortcut, the way past the gems, any other.
constexpr rw::Color kShortcutColor{1, 0.3f, 0.9f, 1};
constexpr rw::Color kGemsColor{0.3f, 1, 0.4f, 1};
constexpr rw::Color kOtherLineColor{0.6f, 0.6f, 1, 1};
constexpr rw::Color kPlainColor{1, 1, 1, 1};
constexpr rw::Color kJumpColor{1, 0.25f, 0.2f, 1};
constexpr rw::Color kWaitColor{0.2f, 0.8f, 1, 1};

}  // namespace

void Overview::PollInput(rw::InputState& input) {
  (void)input;
  if (!levelRoot_) levelRoot_ = ShownLevelRoot();
  if (refused_ || !levelRoot_ || !levelRoot_->activeInHierarchy()) return;
  if (LevelLeftEmpty(*levelRoot_)) {
    Refuse(*levelRoot_);
    return;
  }
  if (!camera_) Frame(*levelRoot_);
  // The panels and the tutorial's cards come and go with the play: each frame, none is shown.
  for (rw::GameObject* root : rw::Engine::Get().scene().roots()) {
    for (rw::Canvas* canvas : root->GetComponentsInChildren<rw::Canvas>()) canvas->gameObject().SetActive(false);
  }
}

void Overview::Refuse(const rw::GameObject& levelRoot) {
  refused_ = true;
  rw::Log::Error("overview: level {} ({}) could not be built: {} holds nothing, and no picture is saved", level_,
                 LevelFileOf(level_).string(), levelRoot.Path());
  renderer_.CancelScreenshotAtFrame();
  rw::Engine::Get().RequestQuit(1);
}

void Overview::Frame(rw::GameObject& levelRoot) {
  const LevelFrame frame = FrameLevel(levelRoot, kAspect);
  rw::GameObject* object = rw::Engine::Get().scene().CreateObject("OverviewCamera");
  object->transform().SetPosition(frame.position);
  object->transform().SetRotation(frame.rotation);
  static_cast<rw::WorldLook&>(*object->AddComponent<rw::RenderSettings>()) =
      OverviewLook(rw::RenderSettings::Current(), frame);
  rw::Camera* camera = object->AddComponent<rw::Camera>();
  camera->fieldOfView = kLevelFrameFieldOfView;
  camera->depth = kCameraDepth;
  camera->farClip = frame.distance * 4;
  camera_ = object;
  rw::Log::Info("overview: level bounds ({}, {}, {}) to ({}, {}, {})", frame.low.x, frame.low.y, frame.low.z,
                frame.high.x, frame.high.y, frame.high.z);
}

void Overview::AddLines(const rw::AddLine& add) const {
  if (!route_ || !levelRoot_ || !levelRoot_->activeInHierarchy()) return;
  const rw::Transform& root = levelRoot_->transform();
  const auto world = [&](const rw::Vec3& at) { return root.TransformPoint(at + rw::Vec3(0, kLineLift, 0)); };
  for (const auto& [name, line] : route_->lines) {
    const rw::Color color = name == "shortcut" ? kShortcutColor : name == "gems" ? kGemsColor : kOtherLineColor;
    const std::vector<RouteWaypoint>& points = line.waypoints;
    for (size_t i = 0; i + 1 < points.size(); ++i) add(world(points[i].at), world(points[i + 1].at), color);
  }
  const std::vector<RouteWaypoint>& points = route_->waypoints;
  for (size_t i = 0; i + 1 < points.size(); ++i) add(world(points[i].at), world(points[i + 1].at), kLegColor);
  for (const RouteWaypoint& point : points) {
    const rw::Color color = point.jump ? kJumpColor : point.wait > 0 || point.clear ? kWaitColor : kPlainColor;
    // The circle within which the waypoint counts as reached, and a post standing up from its centre.
    for (int k = 0; k < kCircleSegments; ++k) {
      const float a0 = glm::two_pi<float>() * static_cast<float>(k) / kCircleSegments;
      const float a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / kCircleSegments;
      add(world(point.at + rw::Vec3(std::cos(a0), 0, std::sin(a0)) * point.radius),
          world(point.at + rw::Vec3(std::cos(a1), 0, std::sin(a1)) * point.radius), color);
    }
    add(world(point.at), world(point.at + rw::Vec3(0, 1.5f, 0)), color);
  }
}

void InstallOverview(rw::Engine& engine, rw::Renderer& renderer, int number) {
  RouteRead read = LoadRoute(engine.options().contentDir, number);
  for (const std::string& problem : read.problems) rw::Log::Warn("overview without a route: {}", problem);
  auto owned = std::make_unique<Overview>(number, std::move(read.route), renderer);
  const Overview* overview = owned.get();
  engine.AddSubsystem(std::move(owned));
  renderer.AddLineSource([overview](const rw::AddLine& add) { overview->AddLines(add); });
}
