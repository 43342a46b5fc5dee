// WayAhead: the hazards' bounds carried forward in time against the ball's progress along its path.
#include "bot/WayAhead.h"

#include <algorithm>
#include <cmath>

#include "actors/Hazard.h"
#include "actors/MovingHazard.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Primitives.h"

namespace {

// Gives the box in the collider's own space, before any transform. False, for a mesh without
// positions or a kind not handled here, makes the constructor leave the collider out.
bool LocalBounds(const rw::Collider& collider, rw::Vec3& min, rw::Vec3& max) {
  rw::Vec3 half(0);
  if (const auto* box = dynamic_cast<const rw::BoxCollider*>(&collider)) {
    half = box->size * 0.5f;
  } else if (const auto* sphere = dynamic_cast<const rw::SphereCollider*>(&collider)) {
    half = rw::Vec3(sphere->radius);
  } else if (const auto* capsule = dynamic_cast<const rw::CapsuleCollider*>(&collider)) {
    half = rw::Vec3(capsule->radius);
    // The height counts the round ends, so a radius of 0.5 and a height of 2 reach 1 along the
    // axis and 0.5 across it; a height below the diameter leaves a sphere. The clamp keeps the
    // index within the vector.
    half[std::clamp(capsule->direction, 0, 2)] = std::max(capsule->radius, capsule->height * 0.5f);
  } else if (const auto* mesh = dynamic_cast<const rw::MeshCollider*>(&collider)) {
    const auto data = mesh->SharedMesh();
    if (!data || data->positions.empty()) return false;
    const rw::Bounds bounds = rw::MeshBounds(*data);
    min = bounds.min;
    max = bounds.max;
    return true;
  } else {
    return false;
  }
  min = collider.center - half;
  max = collider.center + half;
  return true;
}

rw::Mat4 PoseMatrix(const LocalPose& pose, const rw::Vec3& scale) {
  return glm::translate(rw::Mat4(1), pose.position) * glm::mat4_cast(pose.rotation) * glm::scale(rw::Mat4(1), scale);
}

// The point `distance` along the path, or its end.
rw::Vec3 Along(const std::vector<rw::Vec3>& path, float distance) {
  // Each leg passed is taken off the distance: with legs of 2 and 3, a distance of 3 ends 1 into
  // the second. Legs of almost no length are never divided by. The path must not be empty.
  for (size_t i = 1; i < path.size(); ++i) {
    const float leg = glm::length(path[i] - path[i - 1]);
    if (distance <= leg && leg > 1e-4f) return glm::mix(path[i - 1], path[i], distance / leg);
    distance -= leg;
  }
  return path.back();
}

// How far the ball has rolled `t` seconds after setting off from rest.
float Rolled(float t) {
  // Top speed comes after 7.5 / 5 = 1.5 s and 5.625 units; at 2 s the ball has rolled 5.625 + 3.75
  // = 9.375.
  const float topAt = WayAhead::kTopSpeed / WayAhead::kAcceleration;
  if (t <= topAt) return 0.5f * WayAhead::kAcceleration * t * t;
  return 0.5f * WayAhead::kTopSpeed * topAt + WayAhead::kTopSpeed * (t - topAt);
}

}  // namespace

WayAhead::WayAhead(rw::Transform& levelRoot) : movers_(MovingHazard::Under(levelRoot)) {
  for (rw::Collider* collider : Hazard::SolidCollidersUnder(levelRoot)) {
    Watched watched{rw::Ref<rw::Collider>(collider)};
    if (LocalBounds(*collider, watched.localMin, watched.localMax)) colliders_.push_back(watched);
  }
}

const MovingHazard* WayAhead::MoverOf(const rw::Transform& part) const {
  // Climbs from the part itself, so the nearest moved ancestor decides; null means that no mover
  // carries it.
  for (const rw::Transform* at = &part; at != nullptr; at = at->parent()) {
    for (const MovingHazard* mover : movers_) {
      if (mover->MovedPart() == at) return mover;
    }
  }
  return nullptr;
}

void WayAhead::BoundsAfter(const Watched& watched, const MovingHazard* mover, float seconds, rw::Vec3& min,
                           rw::Vec3& max) const {
  const rw::Transform& own = watched.collider->transform();
  rw::Mat4 world = own.LocalToWorld();
  if (mover != nullptr && seconds > 0) {
    const rw::Transform& moved = *mover->MovedPart();
    const rw::Mat4 parent = moved.parent() != nullptr ? moved.parent()->LocalToWorld() : rw::Mat4(1);
    const rw::Mat4 movedNow = moved.LocalToWorld();
    // Read from the right: the collider's matrix is taken into the moved part's present space,
    // then out again through its later pose. The pose holds only position and rotation, so the
    // scale is supplied separately.
    world = parent * PoseMatrix(mover->LocalPoseAfter(seconds), moved.localScale()) * glm::inverse(movedNow) * world;
  }
  min = rw::Vec3(std::numeric_limits<float>::max());
  max = rw::Vec3(std::numeric_limits<float>::lowest());
  // The bits of i choose the corner: 5 takes max x, min y and max z. All eight are needed, since a
  // rotation can make any of them the outermost.
  for (int i = 0; i < 8; ++i) {
    const rw::Vec3 corner(i & 1 ? watched.localMax.x : watched.localMin.x,
                          i & 2 ? watched.localMax.y : watched.localMin.y,
                          i & 4 ? watched.localMax.z : watched.localMin.z);
    const rw::Vec3 p = rw::Vec3(world * rw::Vec4(corner, 1));
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

bool WayAhead::Clear(const std::vector<rw::Vec3>& path, float length) const {
  if (path.size() < 2) return true;
  // Only hazards that could reach the path in time matter: those standing near it now. Each one's mover is found
  // once here, not at every instant checked: no game time passes while the bot looks.
  struct Near {
    const Watched* watched;
    const MovingHazard* mover;
  };
  std::vector<rw::Vec3> samples;
  for (float s = 0; s <= length; s += 0.5f) samples.push_back(Along(path, s));
  std::vector<Near> near;
  for (const Watched& watched : colliders_) {
    if (!watched.collider || !watched.collider->isActiveAndEnabled()) continue;
    rw::Vec3 min, max;
    BoundsAfter(watched, nullptr, 0, min, max);
    const rw::Vec3 centre = (min + max) * 0.5f;
    // Half the box's diagonal bounds it from its centre whichever way it is turned.
    const float reach = glm::length(max - min) * 0.5f + kReach + 2;
    float closest = std::numeric_limits<float>::max();
    for (const rw::Vec3& sample : samples) closest = std::min(closest, glm::length(sample - centre));
    if (closest <= reach + 6) near.push_back({&watched, MoverOf(watched.collider->transform())});
  }
  if (near.empty()) return true;
  // Ends because the rolled distance keeps growing. For a length of 3 it must pass 3.75, so that
  // even a ball lagging by the slack is through; that happens at step 37, about 1.23 s.
  for (float t = 0;; t += kStep) {
    const float rolled = Rolled(t);
    if (rolled - kAlongSlack > length) return true;
    for (const Near& hazard : near) {
      rw::Vec3 min, max;
      BoundsAfter(*hazard.watched, hazard.mover, t, min, max);
      // Growing the box by the ball's reach lets the ball be tested as a point.
      min -= rw::Vec3(kReach);
      max += rw::Vec3(kReach);
      for (const float s : {rolled - kAlongSlack, rolled, rolled + kAlongSlack}) {
        // Places before the start or beyond the asked length don't count; without this, Along
        // would run backwards from the start or stick at the path's end.
        if (s < 0 || s > length) continue;
        const rw::Vec3 p = Along(path, s);
        if (glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max))) return false;
      }
    }
  }
}
