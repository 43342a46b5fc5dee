// A rigid body: moves its object (and the colliders below it) under gravity, forces and contacts.
#pragma once

#include <array>
#include <utility>

#include "platform/core/Component.h"

namespace rw {

struct BodySlot;

enum class ForceMode {
  Force,           // continuous, in newtons: spread over the step and divided by the mass
  Acceleration,    // continuous, ignoring the mass
  Impulse,         // at once, divided by the mass
  VelocityChange,  // at once, ignoring the mass
};

// Motion frozen along or about the world axes; combine with |.
enum class RigidbodyConstraints : unsigned {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(flags)) != 0;
}

template <>
struct EnumNames<RigidbodyConstraints> {
  static constexpr std::array<std::pair<RigidbodyConstraints, const char*>, 10> kNames{{
      {RigidbodyConstraints::None, "None"},
      {RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
      {RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
      {RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
      {RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
      {RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
      {RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
      {RigidbodyConstraints::FreezePosition, "FreezePosition"},
      {RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
      {RigidbodyConstraints::FreezeAll, "FreezeAll"},
  }};
};

// Fields may be set at any time and apply from the next physics step. Drag works as linear damping: every step the
// velocity is multiplied by 1 / (1 + drag × the fixed step), the angular velocity likewise by angularDrag, and the
// spin is then capped at maxAngularVelocity (radians per second). A kinematic body is moved only by its transform,
// and carries what rests on it with the velocity of that motion. A body's centre of mass is its object's origin.
// Only one per object: adding a second one returns null.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  RW_FIELDS(Rigidbody);
  RW_FIELD(float, mass, 1);
  RW_FIELD(float, drag, 0);
  RW_FIELD(float, angularDrag, 0.05f);
  RW_FIELD(float, maxAngularVelocity, 7);
  RW_FIELD(bool, useGravity, true);
  RW_FIELD(bool, isKinematic, false);
  RW_FIELD(RigidbodyConstraints, constraints, RigidbodyConstraints::None);

  void ClearConstraints() { constraints = RigidbodyConstraints::None; }

  // World velocities. While the object is the child of a moving object they are relative to that motion.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  // The body's pose as of the last step, or the transform's when there is no body yet.
  Vec3 position() const;
  Quat rotation() const;

  // Through the centre of mass. Ignored on kinematic bodies; refused (with a warning) when not finite.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorldImpl;
  BodySlot* slot_ = nullptr;
};

}  // namespace rw
