// The physics world as a subsystem of the frame loop: a Bullet step as long as the loop's fixed step, then contacts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace rw {

class PhysicsWorldImpl;

// Created on demand by the first physics component (Engine::Get().Ensure<PhysicsWorld>()), headless too.
// Single-threaded and deterministic: the same scene and inputs give the same results. Bodies are added and
// removed as components are enabled and disabled; contact events are delivered after each step, in the order the
// colliders joined the world (scene order for a loaded scene). Exit events for a collider that is disabled,
// deactivated or destroyed are delivered at once, from its OnDisable, to the other side.
class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  static PhysicsWorld& Get() { return Engine::Get().Ensure<PhysicsWorld>(); }

  void FixedStep(float dt) override;
  void SceneUnloading() override;
  void SceneLoaded() override;
  // Before other fixed-step subsystems, so they see the stepped world.
  int Priority() const override { return -100; }

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit, bool hitTriggers);
  Vec3 gravity() const;
  void SetGravity(const Vec3& g);
  std::vector<PhysicsDebugLine> DebugLines();

  uint64_t stepCount() const;
  // Collision objects in the Bullet world: bodies, static colliders and triggers.
  int objectCount();

  // For the physics components.
  PhysicsWorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace rw
