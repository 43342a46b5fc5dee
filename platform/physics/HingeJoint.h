// A hinge between this object's Rigidbody and another body or the world, with limits and a motor.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace rw {

struct JointSlot;

struct JointLimits {
  float min = 0;  // degrees, from the pose at the time the joint was made
  float max = 0;
};

struct JointMotor {
  float targetVelocity = 0;  // degrees per second about the axis
  float force = 0;           // the largest torque it may use
};

// Needs a Rigidbody on the same object (warned and inert without one). The anchor and axis are in this object's
// own axes; without a connected body the hinge is fixed to the world where the anchor is when the joint is made.
class HingeJoint : public Component {
 public:
  ~HingeJoint() override;

  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0};
  Vec3 axis{1, 0, 0};
  bool useLimits = false;
  JointLimits limits;
  bool useMotor = false;
  JointMotor motor;

  // Degrees turned about the axis since the joint was made.
  float angle() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorldImpl;
  JointSlot* slot_ = nullptr;
};

}  // namespace rw

RW_STRUCT(rw::JointLimits) {
  t.Field("min", &rw::JointLimits::min);
  t.Field("max", &rw::JointLimits::max);
}

RW_STRUCT(rw::JointMotor) {
  t.Field("targetVelocity", &rw::JointMotor::targetVelocity);
  t.Field("force", &rw::JointMotor::force);
}
