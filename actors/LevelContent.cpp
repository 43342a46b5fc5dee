// The level content check, also run by the scene loader on every level root it builds.
#include "actors/LevelContent.h"

#include <algorithm>
#include <array>
#include <limits>

#include "actors/LevelRoot.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

namespace {

struct Box {
  rw::Vec3 min{std::numeric_limits<float>::max()};
  rw::Vec3 max{std::numeric_limits<float>::lowest()};
};

// World bounds of a box collider, rotation and scale included.
Box WorldBounds(const rw::BoxCollider& box) {
  Box out;
  const rw::Vec3 half = box.size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const rw::Vec3 corner = box.center + rw::Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                  i & 4 ? half.z : -half.z);
    const rw::Vec3 world = box.transform().TransformPoint(corner);
    out.min = glm::min(out.min, world);
    out.max = glm::max(out.max, world);
  }
  return out;
}

bool HasTrigger(const rw::GameObject& object) {
  const auto colliders = object.GetComponents<rw::Collider>();
  return std::any_of(colliders.begin(), colliders.end(), [](const rw::Collider* c) { return c->isTrigger; });
}

void Collect(rw::GameObject& object, std::vector<rw::GameObject*>& out) {
  out.push_back(&object);
  for (rw::Transform* child : object.transform().children()) Collect(child->gameObject(), out);
}

rw::GameObject* FindNamed(rw::GameObject& object, std::string_view name) {
  if (object.name == name) return &object;
  for (rw::Transform* child : object.transform().children()) {
    if (rw::GameObject* found = FindNamed(child->gameObject(), name)) return found;
  }
  return nullptr;
}

std::string Where(const rw::Vec3& p) { return rw::Format("({}, {}, {})", p.x, p.y, p.z); }

}  // namespace

std::vector<std::string> CheckLevelContent(rw::GameObject& levelRoot, const rw::Vec3& spawnPoint) {
  std::vector<rw::GameObject*> objects;
  Collect(levelRoot, objects);
  const std::string level = levelRoot.name;
  std::vector<std::string> problems;

  const bool hasCountdown = std::any_of(objects.begin(), objects.end(), [](const rw::GameObject* o) {
    return o->name == kCountdownName || o->GetComponentByTypeName("TimerGame") != nullptr;
  });
  if (!hasCountdown) problems.push_back(rw::Format("{}: no countdown (an object named '{}')", level, kCountdownName));

  // A checkpoint: a trigger volume whose first child is its visible marker.
  bool checkpointNearSpawn = false;
  for (rw::GameObject* o : objects) {
    if (!o->CompareTag(kCheckpointTag)) continue;
    if (!HasTrigger(*o)) problems.push_back(rw::Format("{}: checkpoint '{}' has no trigger volume", level, o->Path()));
    if (o->transform().childCount() == 0) {
      problems.push_back(rw::Format("{}: checkpoint '{}' has no marker (child 0)", level, o->Path()));
    }
    if (glm::distance(o->transform().position(), spawnPoint) <= kCheckpointReach) checkpointNearSpawn = true;
  }
  if (!checkpointNearSpawn) {
    problems.push_back(rw::Format("{}: no checkpoint within {} units of the spawn point {}", level, kCheckpointReach,
                                  Where(spawnPoint)));
  }

  const bool hasFinish = std::any_of(objects.begin(), objects.end(), [](const rw::GameObject* o) {
    return o->CompareTag("Level Complete") && HasTrigger(*o);
  });
  if (!hasFinish) problems.push_back(rw::Format("{}: no finish (a trigger volume tagged 'Level Complete')", level));

  // Under every solid part there must be a dead zone, or a ball falling from it would fall for ever.
  std::vector<Box> deadZones;
  for (rw::GameObject* o : objects) {
    if (!o->CompareTag("Dead")) continue;
    for (rw::BoxCollider* box : o->GetComponents<rw::BoxCollider>()) {
      if (box->isTrigger) deadZones.push_back(WorldBounds(*box));
    }
  }
  if (deadZones.empty()) problems.push_back(rw::Format("{}: no dead zone (a trigger box tagged 'Dead')", level));
  for (rw::GameObject* o : objects) {
    const auto colliders = o->GetComponents<rw::Collider>();
    const bool solid =
        std::any_of(colliders.begin(), colliders.end(), [](const rw::Collider* c) { return !c->isTrigger; });
    if (!solid || deadZones.empty()) continue;
    const rw::Vec3 p = o->transform().position();
    const bool covered = std::any_of(deadZones.begin(), deadZones.end(), [&p](const Box& d) {
      return p.x >= d.min.x && p.x <= d.max.x && p.z >= d.min.z && p.z <= d.max.z && d.max.y < p.y;
    });
    if (!covered) problems.push_back(rw::Format("{}: no dead zone under '{}' at {}", level, o->Path(), Where(p)));
  }
  return problems;
}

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
  if (fileRoot.GetComponent<LevelRoot>() == nullptr) return std::vector<std::string>{};
  return CheckLevelContent(fileRoot);
});

}  // namespace
