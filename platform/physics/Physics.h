// What game code asks of the physics world: ray casts, gravity, and collider outlines for the debug view.
#pragma once

#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collision.h"

namespace rw {

struct PhysicsDebugLine {
  Vec3 from{0};
  Vec3 to{0};
  Color color{1};  // green for triggers, orange for dynamic bodies, blue for kinematic ones, grey for static ones
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest collider along the ray within maxDistance, triggers only when asked. A collider the ray starts
  // inside is not hit (a ball's ground probe from its centre does not see the ball).
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      RaycastHit* hit = nullptr, bool hitTriggers = false);

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);

  // Every enabled collider's outline as line segments in world space, as of the last step.
  static std::vector<PhysicsDebugLine> DebugLines();
};

}  // namespace rw
