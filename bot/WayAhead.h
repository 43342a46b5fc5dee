// The bot's look before it leaps: whether the ball, setting off now from rest along a path, would meet any of the
// level's hazards on the way, with each hazard moved forward by its own rule to the moment the ball gets there.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class MovingHazard;
namespace rw {
class Collider;
}

class WayAhead {
 public:
  // How the ball gets going from rest under a full stick, and what it sweeps: measured on the flat, with room for
  // a heavier ball's slower start.
  static constexpr float kAcceleration = 5;
  static constexpr float kTopSpeed = 7.5f;
  static constexpr float kReach = 1.0f;        // ball radius and a margin around it
  static constexpr float kAlongSlack = 0.75f;  // how far ahead of or behind the model the ball may really be
  static constexpr float kStep = 1.0f / 30;    // seconds between the instants checked

  // Takes the solid hazard colliders under `levelRoot` and the moving hazards that carry them.
  explicit WayAhead(rw::Transform& levelRoot);

  // Whether a ball setting off now along `path` (world points, the first where the ball is) meets no hazard
  // before it has rolled `length` along it.
  bool Clear(const std::vector<rw::Vec3>& path, float length) const;
  size_t hazardCount() const { return colliders_.size(); }

 private:
  struct Watched {
    rw::Ref<rw::Collider> collider;
    rw::Vec3 localMin{0};  // the collider's bounds in its object's own space
    rw::Vec3 localMax{0};
  };
  // The collider's world bounds `seconds` from now, carried there by `mover` (the one whose part it rides).
  void BoundsAfter(const Watched& watched, const MovingHazard* mover, float seconds, rw::Vec3& min,
                   rw::Vec3& max) const;
  const MovingHazard* MoverOf(const rw::Transform& part) const;

  std::vector<Watched> colliders_;
  std::vector<MovingHazard*> movers_;
};
