// LevelFraming: the bounds of a level's meshes and the distance an oblique camera keeps to have all of them in view.
#include "actors/LevelFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr float kMargin = 1.05f;
// Seen from the left of the course, a little behind the start and high up, so that the course runs across the
// picture and its heights show.
constexpr rw::Vec3 kViewFrom{-1, 1.1f, -0.45f};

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

// Objects switched off by themselves stay out, as they stay out of the picture.
void AddMeshes(const rw::GameObject& object, Box& box) {
  if (object.GetComponent<rw::MeshRenderer>() != nullptr) {
    if (const rw::MeshFilter* mesh = object.GetComponent<rw::MeshFilter>()) {
      const rw::Vec3 centre = mesh->transform().position();
      const rw::Vec3 half = HalfExtent(*mesh);
      box.Add(centre - half);
      box.Add(centre + half);
    }
  }
  for (const rw::Transform* child : object.transform().children()) {
    if (child->gameObject().activeSelf()) AddMeshes(child->gameObject(), box);
  }
}

// How far back along the view the camera stands for every corner of the box to be in the picture.
float FittingDistance(const Box& box, const rw::Vec3& centre, const rw::Quat& rotation, float aspect) {
  const float tanV = std::tan(glm::radians(kLevelFrameFieldOfView) * 0.5f);
  const float tanH = tanV * aspect;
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

LevelFrame FrameLevel(const rw::GameObject& levelRoot, float aspect) {
  Box box;
  AddMeshes(levelRoot, box);
  if (box.empty()) box.Add(levelRoot.transform().position());
  LevelFrame frame;
  frame.low = box.low;
  frame.high = box.high;
  const rw::Vec3 centre = (box.low + box.high) * 0.5f;
  const rw::Vec3 from = glm::normalize(kViewFrom);
  frame.rotation = glm::quatLookAtLH(-from, rw::kUp);
  frame.distance = FittingDistance(box, centre, frame.rotation, aspect);
  frame.position = centre + from * frame.distance;
  return frame;
}

LevelFrame FrameLevelStart(const rw::GameObject& levelRoot, float aspect) {
  // Far enough up and back that a course this wide (or a little more) fills the picture's width ahead.
  constexpr float kShownWidth = 40;
  constexpr float kAhead = 30;  // from the course's near end to the point looked at
  const rw::Vec3 kBackAndUp = glm::normalize(rw::Vec3(0, 0.9f, -1));
  LevelFrame frame = FrameLevel(levelRoot, aspect);
  const float length = frame.high.z - frame.low.z;
  const rw::Vec3 look((frame.low.x + frame.high.x) * 0.5f, levelRoot.transform().position().y,
                      frame.low.z + std::min(kAhead, length * 0.5f));
  const float tanH = std::tan(glm::radians(kLevelFrameFieldOfView) * 0.5f) * aspect;
  const float back = kShownWidth * 0.5f / tanH;
  frame.rotation = glm::quatLookAtLH(-kBackAndUp, rw::kUp);
  frame.position = look + kBackAndUp * back;
  // Out to the far end, for the far clip and the shadows.
  frame.distance = back + length;
  return frame;
}

rw::WorldLook OverviewLook(rw::WorldLook look, const LevelFrame& frame) {
  look.fog = false;
  look.shadowDistance = std::max(look.shadowDistance, frame.distance * 2);
  return look;
}
