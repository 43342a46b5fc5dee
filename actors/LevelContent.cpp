// The level content check, also run by the scene loader on every level root it builds.
#include "actors/LevelContent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "actors/Checkpoint.h"
#include "actors/Gem.h"
#include "actors/LevelRoot.h"
#include "actors/RocksBreaker.h"
#include "actors/TimerGame.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace {

// Points tried across a part's footprint for a dead zone below, at most this far apart.
constexpr float kFallProbeSpacing = 2;
// Keeps a huge part from costing too much: at most 65 by 65 points are tried. A side longer than
// 128 units is therefore probed at wider steps than kFallProbeSpacing.
constexpr int kMaxFallProbes = 64;  // per side

// An axis-aligned box that starts inside out, with min above max, so that the first point added
// becomes both corners.
struct Box {
  rw::Vec3 min{std::numeric_limits<float>::max()};
  rw::Vec3 max{std::numeric_limits<float>::lowest()};

  void Add(const rw::Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // `b` must not be empty: its inverted corners would stretch this box across the whole float
  // range. The WorldBounds functions keep to this by adding at least one point.
  void Add(const Box& b) {
    Add(b.min);
    Add(b.max);
  }
  // One axis is enough, since adding a point sets all three together.
  bool empty() const { return min.x > max.x; }
  bool Contains(const rw::Vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
  }
};

// Absolute values, because a mirrored object has a negative scale. A scale of (1, -3, 2) gives 3.
float LargestScale(const rw::Transform& t) {
  const rw::Vec3 s = glm::abs(t.lossyScale());
  return std::max({s.x, s.y, s.z});
}

// World bounds of a box collider, rotation and scale included.
Box WorldBounds(const rw::BoxCollider& box) {
  Box out;
  const rw::Vec3 half = box.size * 0.5f;
  // The three low bits of `i` choose the side on x, y and z: 5 is binary 101, so +x, -y, +z. All
  // eight corners are needed because, once rotated, a different one may reach furthest along each
  // world axis.
  for (int i = 0; i < 8; ++i) {
    const rw::Vec3 corner = box.center + rw::Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                  i & 4 ? half.z : -half.z);
    out.Add(box.transform().TransformPoint(corner));
  }
  return out;
}

// World bounds of any collider; a round one by its largest reach, a mesh by its vertices.
Box WorldBounds(const rw::Collider& collider) {
  if (const auto* box = dynamic_cast<const rw::BoxCollider*>(&collider)) return WorldBounds(*box);
  const rw::Transform& t = collider.transform();
  Box out;
  if (const auto* mesh = dynamic_cast<const rw::MeshCollider*>(&collider)) {
    if (const auto data = mesh->SharedMesh()) {
      for (const rw::Vec3& p : data->positions) out.Add(t.TransformPoint(p));
    }
  }
  // A mesh collider without a mesh or vertices falls through to the code below with a reach of 0,
  // so its bounds shrink to the single point at its centre rather than staying empty.
  if (!out.empty()) return out;
  float reach = 0;
  if (const auto* sphere = dynamic_cast<const rw::SphereCollider*>(&collider)) reach = sphere->radius;
  if (const auto* capsule = dynamic_cast<const rw::CapsuleCollider*>(&collider)) {
    // Half the height already includes the round ends, and the radius takes over when the capsule
    // is too short for them. Radius 0.5 and height 2 reach 1 unit, applied on every axis so that
    // the capsule's direction doesn't matter.
    reach = std::max(capsule->radius, capsule->height * 0.5f);
  }
  const rw::Vec3 centre = t.TransformPoint(collider.center);
  out.Add(centre - rw::Vec3(reach * LargestScale(t)));
  out.Add(centre + rw::Vec3(reach * LargestScale(t)));
  return out;
}

// Only box colliders count here, unlike in HasTrigger: a trigger of another shape is neither a
// volume around the spawn point nor a dead zone.
std::vector<Box> TriggerBoxes(const rw::GameObject& object) {
  std::vector<Box> out;
  for (const rw::BoxCollider* box : object.GetComponents<rw::BoxCollider>()) {
    if (box->isTrigger) out.push_back(WorldBounds(*box));
  }
  return out;
}

bool HasTrigger(const rw::GameObject& object) {
  const auto colliders = object.GetComponents<rw::Collider>();
  return std::any_of(colliders.begin(), colliders.end(), [](const rw::Collider* c) { return c->isTrigger; });
}

// The bounds of the object's solid colliders; empty when it has none.
Box SolidBounds(const rw::GameObject& object) {
  Box out;
  for (const rw::Collider* c : object.GetComponents<rw::Collider>()) {
    if (!c->isTrigger) out.Add(WorldBounds(*c));
  }
  return out;
}

// Lists the object itself and then its descendants, parents before children. The pointers don't
// own anything and hold only as long as the level's objects do.
void Collect(rw::GameObject& object, std::vector<rw::GameObject*>& out) {
  out.push_back(&object);
  for (rw::Transform* child : object.transform().children()) Collect(child->gameObject(), out);
}

// Depth first, starting with the object itself; when several share the name, the first one met
// wins.
rw::GameObject* FindNamed(rw::GameObject& object, std::string_view name) {
  if (object.name == name) return &object;
  for (rw::Transform* child : object.transform().children()) {
    if (rw::GameObject* found = FindNamed(child->gameObject(), name)) return found;
  }
  return nullptr;
}

std::string Where(const rw::Vec3& p) { return rw::Format("({}, {}, {})", p.x, p.y, p.z); }

using Objects = std::vector<rw::GameObject*>;
using Problems = std::vector<std::string>;

void CheckCountdown(const Objects& objects, const std::string& level, Problems& problems) {
  const bool found = std::any_of(objects.begin(), objects.end(),
                                 [](const rw::GameObject* o) { return o->GetComponent<TimerGame>() != nullptr; });
  if (!found) problems.push_back(rw::Format("{}: no countdown (an object with a TimerGame)", level));
}

// A checkpoint: a trigger volume whose first child is its visible marker. One must stand around the spawn point,
// so that the ball has passed one before it can fall anywhere.
void CheckCheckpoints(const Objects& objects, const std::string& level, const rw::Vec3& spawnPoint,
                      Problems& problems) {
  bool aroundSpawn = false;
  for (const rw::GameObject* o : objects) {
    if (o->GetComponent<Checkpoint>() == nullptr) continue;
    if (!HasTrigger(*o)) problems.push_back(rw::Format("{}: checkpoint '{}' has no trigger volume", level, o->Path()));
    if (o->transform().childCount() == 0) {
      problems.push_back(rw::Format("{}: checkpoint '{}' has no marker (child 0)", level, o->Path()));
    }
    // A single volume of a single checkpoint around the spawn point is enough, and a point exactly
    // on its face counts as inside.
    for (const Box& volume : TriggerBoxes(*o)) aroundSpawn = aroundSpawn || volume.Contains(spawnPoint);
  }
  if (!aroundSpawn) {
    problems.push_back(
        rw::Format("{}: no checkpoint around the spawn point {} (a trigger box with a Checkpoint)", level,
                   Where(spawnPoint)));
  }
}

// A level's box in its root's space, where the course runs along +z.
Box RootBounds(const Box& world, const rw::Transform& root) {
  Box out;
  for (int i = 0; i < 8; ++i) {
    out.Add(root.InverseTransformPoint(rw::Vec3(i & 1 ? world.max.x : world.min.x, i & 2 ? world.max.y : world.min.y,
                                                i & 4 ? world.max.z : world.min.z)));
  }
  return out;
}

// The nearest falling brick ahead of a checkpoint (one in a block puzzle included) must lie kCheckpointClearance
// away from it over the ground, so a respawn there is not right beside the gap a fall opened. Courses turn, so
// "ahead" is the checkpoint's own facing, and the distance is taken to the brick's outline, whichever way it lies.
void CheckCheckpointClearance(const Objects& objects, const rw::Transform& root, const std::string& level,
                              Problems& problems) {
  struct Brick {
    const rw::GameObject* object;
    Box bounds;
  };
  std::vector<Brick> bricks;
  for (const rw::GameObject* o : objects) {
    if (o->GetComponent<RocksBreaker>() == nullptr) continue;
    const Box bounds = SolidBounds(*o);
    if (!bounds.empty()) bricks.push_back({o, RootBounds(bounds, root)});
  }
  const rw::Quat toRoot = glm::inverse(root.rotation());
  for (const rw::GameObject* o : objects) {
    if (o->GetComponent<Checkpoint>() == nullptr) continue;
    const rw::Vec3 at = root.InverseTransformPoint(o->transform().position());
    const rw::Vec3 facing = toRoot * o->transform().forward();
    // A checkpoint tipped to face straight up or down says nothing of the way on: the course's +z stands in.
    const rw::Vec2 ahead = glm::length(rw::Vec2(facing.x, facing.z)) > 1e-3f
                               ? glm::normalize(rw::Vec2(facing.x, facing.z))
                               : rw::Vec2(0, 1);
    const Brick* next = nullptr;
    float nearest = 0;
    for (const Brick& brick : bricks) {
      const rw::Vec2 low(brick.bounds.min.x - at.x, brick.bounds.min.z - at.z);
      const rw::Vec2 high(brick.bounds.max.x - at.x, brick.bounds.max.z - at.z);
      // Ahead when some corner of its outline lies past the checkpoint along its facing.
      const float reach = std::max(low.x * ahead.x, high.x * ahead.x) + std::max(low.y * ahead.y, high.y * ahead.y);
      if (reach <= 0) continue;
      const rw::Vec2 outside = glm::max(glm::max(low, -high), rw::Vec2(0));
      const float distance = glm::length(outside);
      if (next == nullptr || distance < nearest) {
        next = &brick;
        nearest = distance;
      }
    }
    if (next == nullptr) continue;
    // The levels' numbers are written to a tenth; this only forgives the sums' rounding.
    if (nearest < kCheckpointClearance - 1e-3f) {
      problems.push_back(rw::Format("{}: checkpoint '{}' is {} units before the falling brick '{}' (at least {})",
                                    level, o->Path(), std::round(nearest * 100) / 100, next->object->Path(),
                                    kCheckpointClearance));
    }
  }
}

// The tag and the trigger must sit on the same object; a tagged parent with the trigger on its
// child doesn't count.
void CheckFinish(const Objects& objects, const std::string& level, Problems& problems) {
  const bool found = std::any_of(objects.begin(), objects.end(), [](const rw::GameObject* o) {
    return o->CompareTag("Level Complete") && HasTrigger(*o);
  });
  if (!found) problems.push_back(rw::Format("{}: no finish (a trigger volume tagged 'Level Complete')", level));
}

// The first point of `footprint` (x and z) with no dead zone below `top`, or none.
std::optional<rw::Vec3> UncoveredPoint(const Box& footprint, float top, const std::vector<Box>& deadZones) {
  // Gives the number of steps, one less than the number of points. A side of 5 units gives
  // ceil(2.5) = 3 steps and 4 points. The minimum of 1 keeps the divisions by nx and nz below from
  // dividing by zero on a flat side.
  const auto probes = [](float from, float to) {
    return std::clamp(static_cast<int>(std::ceil((to - from) / kFallProbeSpacing)), 1, kMaxFallProbes);
  };
  const int nx = probes(footprint.min.x, footprint.max.x);
  const int nz = probes(footprint.min.z, footprint.max.z);
  // The loops include the last step, so both edges of the footprint are probed.
  for (int i = 0; i <= nx; ++i) {
    for (int k = 0; k <= nz; ++k) {
      const float x = glm::mix(footprint.min.x, footprint.max.x, static_cast<float>(i) / nx);
      const float z = glm::mix(footprint.min.z, footprint.max.z, static_cast<float>(k) / nz);
      // Each point may be covered by a different zone, so several zones side by side can cover one
      // part together. A zone's upper face must lie strictly below `top`.
      const bool covered = std::any_of(deadZones.begin(), deadZones.end(), [&](const Box& d) {
        return x >= d.min.x && x <= d.max.x && z >= d.min.z && z <= d.max.z && d.max.y < top;
      });
      if (!covered) return rw::Vec3(x, top, z);
    }
  }
  return std::nullopt;
}

// Under every solid part, and out past its edges, there must be a dead zone, or a ball falling from it would fall
// for ever.
void CheckFalls(const Objects& objects, const std::string& level, Problems& problems) {
  std::vector<Box> deadZones;
  for (const rw::GameObject* o : objects) {
    if (!o->CompareTag("Dead")) continue;
    const std::vector<Box> boxes = TriggerBoxes(*o);
    deadZones.insert(deadZones.end(), boxes.begin(), boxes.end());
  }
  if (deadZones.empty()) {
    problems.push_back(rw::Format("{}: no dead zone (a trigger box tagged 'Dead')", level));
    // Without any zone every solid part would be reported as well, so the one problem stands for
    // all of them.
    return;
  }
  for (const rw::GameObject* o : objects) {
    Box footprint = SolidBounds(*o);
    // Objects without solid colliders have nothing to roll off, and the margin must not be applied
    // to an inverted box.
    if (footprint.empty()) continue;
    // Only x and z grow. A part from -5 to 5 on x is probed from -15 to 15, in 15 steps of 2
    // units. The height stays, so the zones must lie below the part's lowest point.
    footprint.min -= rw::Vec3(kFallMargin, 0, kFallMargin);
    footprint.max += rw::Vec3(kFallMargin, 0, kFallMargin);
    if (const auto uncovered = UncoveredPoint(footprint, footprint.min.y, deadZones)) {
      problems.push_back(rw::Format("{}: no dead zone under '{}' at {} (dead zones reach {} units past every edge)",
                                    level, o->Path(), Where(*uncovered), kFallMargin));
    }
  }
}

// A level's gems are its three, each index once: the records keep them as one bit each.
void CheckGems(const Objects& objects, const std::string& level, Problems& problems) {
  std::map<int, const rw::GameObject*> seen;
  for (const rw::GameObject* o : objects) {
    const Gem* gem = o->GetComponent<Gem>();
    if (gem == nullptr) continue;
    if (gem->index < 0 || gem->index >= kGemsPerLevel) {
      problems.push_back(rw::Format("{}: the gem '{}' has index {}; a level's gems are 0 to {}", level, o->Path(),
                                    gem->index, kGemsPerLevel - 1));
      continue;
    }
    const auto [at, added] = seen.emplace(gem->index, o);
    if (!added) {
      problems.push_back(rw::Format("{}: the gems '{}' and '{}' both have index {}", level, at->second->Path(),
                                    o->Path(), gem->index));
    }
  }
}

}  // namespace

std::vector<std::string> CheckLevelContent(rw::GameObject& levelRoot, const rw::Vec3& spawnPoint) {
  Objects objects;
  Collect(levelRoot, objects);
  const std::string level = levelRoot.name;
  Problems problems;
  CheckCountdown(objects, level, problems);
  CheckCheckpoints(objects, level, spawnPoint, problems);
  CheckCheckpointClearance(objects, levelRoot.transform(), level, problems);
  CheckFinish(objects, level, problems);
  CheckFalls(objects, level, problems);
  CheckGems(objects, level, problems);
  return problems;
}

// Looks through all the roots of the scene, as the marker need not be under the level itself. The
// fallback point is carried into the world by the level root's transform: a root moved to (10, 0,
// 0), unrotated and unscaled, gives (10, 1, 0).
std::vector<std::string> CheckLevelContent(rw::GameObject& levelRoot) {
  for (rw::GameObject* root : levelRoot.scene().roots()) {
    if (rw::GameObject* marker = FindNamed(*root, kSpawnMarkerName)) {
      return CheckLevelContent(levelRoot, marker->transform().position());
    }
  }
  return CheckLevelContent(levelRoot, levelRoot.transform().TransformPoint(kLevelSpawnPoint));
}

namespace {

// Levels are checked as they load: a level that cannot be finished or lost properly never starts.
[[maybe_unused]] const bool kLevelCheckAdded = rw::SceneLoader::AddCheck([](rw::GameObject& fileRoot) {
  // The loader runs this on other files too; a root without a LevelRoot is no level and passes
  // with no problems.
  if (fileRoot.GetComponent<LevelRoot>() == nullptr) return std::vector<std::string>{};
  return CheckLevelContent(fileRoot);
});

}  // namespace
