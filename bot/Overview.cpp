// Overview: the level's bounds framed by an oblique camera, the interface hidden, the route drawn as lines.
#include "bot/Overview.h"

#include <algorithm>
#include <cmath>

#include "bot/Autoplay.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"

namespace {

constexpr float kFieldOfView = 50;
constexpr float kAspect = 16.0f / 9;  // the window's usual shape; a wider one only adds room at the sides
constexpr float kMargin = 1.05f;
constexpr float kCameraDepth = 1000;  // drawn after, and so over, the game's own cameras
// Seen from the left of the course, a little behind the start and high up, so that the course runs across the
// picture and its heights show.
constexpr rw::Vec3 kViewFrom{-1, 1.1f, -0.45f};
constexpr float kLineLift = 0.15f;  // the route floats a little over the floor it marks
constexpr int kCircleSegments = 20;
constexpr rw::Color kLegColor{1, 0.9f, 0.1f, 1};
constexpr rw::Color kPlainColor{1, 1, 1, 1};
constexpr rw::Color kJumpColor{1, 0.25f, 0.2f, 1};
constexpr rw::Color kWaitColor{0.2f, 0.8f, 1, 1};

struct Box {
  rw::Vec3 low{std::numeric_limits<float>::max()};
  rw::Vec3 high{std::numeric_limits<float>::lowest()};
  void Add(const rw::Vec3& p) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  bool empty() const { return low.x > high.x; }
};

// A mesh's reach around its object, generous for round shapes: the larger of its box size and its round size.
rw::Vec3 HalfExtent(const rw::MeshFilter& mesh) {
  const rw::Vec3 round(2 * mesh.radius, mesh.height, 2 * mesh.radius);
  return glm::max(mesh.size, round) * 0.5f * glm::abs(mesh.transform().lossyScale());
}

// How far back along the view the camera stands for every corner of the box to be in the picture.
float FittingDistance(const Box& box, const rw::Vec3& centre, const rw::Quat& rotation) {
  const float tanV = std::tan(glm::radians(kFieldOfView) * 0.5f);
  const float tanH = tanV * kAspect;
  const rw::Vec3 right = rotation * rw::kRight;
  const rw::Vec3 up = rotation * rw::kUp;
  const rw::Vec3 forward = rotation * rw::kForward;
  float distance = 1;
  for (int corner = 0; corner < 8; ++corner) {
    const rw::Vec3 p(corner & 1 ? box.high.x : box.low.x, corner & 2 ? box.high.y : box.low.y,
                     corner & 4 ? box.high.z : box.low.z);
    const rw::Vec3 d = p - centre;
    const float depth = glm::dot(d, forward);
    distance =
        std::max({distance, std::abs(glm::dot(d, right)) / tanH - depth, std::abs(glm::dot(d, up)) / tanV - depth});
  }
  return distance * kMargin;
}

}  // namespace

void Overview::PollInput(rw::InputState& input) {
  (void)input;
  if (!levelRoot_) levelRoot_ = ShownLevelRoot();
  if (!levelRoot_ || !levelRoot_->activeInHierarchy()) return;
  if (!camera_) Frame(*levelRoot_);
  // The panels and the tutorial's cards come and go with the play: each frame, none is shown.
  for (rw::GameObject* root : rw::Engine::Get().scene().roots()) {
    for (rw::Canvas* canvas : root->GetComponentsInChildren<rw::Canvas>()) canvas->gameObject().SetActive(false);
  }
}

void Overview::Frame(rw::GameObject& levelRoot) {
  Box box;
  for (rw::MeshRenderer* renderer : levelRoot.GetComponentsInChildren<rw::MeshRenderer>()) {
    const rw::MeshFilter* mesh = renderer->GetComponent<rw::MeshFilter>();
    if (mesh == nullptr) continue;
    const rw::Vec3 centre = mesh->transform().position();
    const rw::Vec3 half = HalfExtent(*mesh);
    box.Add(centre - half);
    box.Add(centre + half);
  }
  if (box.empty()) box.Add(levelRoot.transform().position());
  const rw::Vec3 centre = (box.low + box.high) * 0.5f;
  const rw::Vec3 from = glm::normalize(kViewFrom);
  const rw::Quat rotation = glm::quatLookAtLH(-from, rw::kUp);
  const float distance = FittingDistance(box, centre, rotation);

  rw::GameObject* object = rw::Engine::Get().scene().CreateObject("OverviewCamera");
  object->transform().SetPosition(centre + from * distance);
  object->transform().SetRotation(rotation);
  // The level's own look, but no fog to wash out its far end, and shadows over all of it.
  rw::WorldLook look = rw::RenderSettings::Current();
  look.fog = false;
  look.shadowDistance = std::max(look.shadowDistance, distance * 2);
  static_cast<rw::WorldLook&>(*object->AddComponent<rw::RenderSettings>()) = look;
  rw::Camera* camera = object->AddComponent<rw::Camera>();
  camera->fieldOfView = kFieldOfView;
  camera->depth = kCameraDepth;
  camera->farClip = distance * 4;
  camera_ = object;
  rw::Log::Info("overview: level bounds ({}, {}, {}) to ({}, {}, {})", box.low.x, box.low.y, box.low.z, box.high.x,
                box.high.y, box.high.z);
}

void Overview::AddLines(const rw::AddLine& add) const {
  if (!route_ || !levelRoot_ || !levelRoot_->activeInHierarchy()) return;
  const rw::Transform& root = levelRoot_->transform();
  const auto world = [&](const rw::Vec3& at) { return root.TransformPoint(at + rw::Vec3(0, kLineLift, 0)); };
  const std::vector<RouteWaypoint>& points = route_->waypoints;
  for (size_t i = 0; i + 1 < points.size(); ++i) add(world(points[i].at), world(points[i + 1].at), kLegColor);
  for (const RouteWaypoint& point : points) {
    const rw::Color color = point.jump ? kJumpColor : point.wait > 0 ? kWaitColor : kPlainColor;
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
  auto owned = std::make_unique<Overview>(std::move(read.route));
  const Overview* overview = owned.get();
  engine.AddSubsystem(std::move(owned));
  renderer.AddLineSource([overview](const rw::AddLine& add) { overview->AddLines(add); });
}
