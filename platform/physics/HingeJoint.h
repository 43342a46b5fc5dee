// A hinge between this object's Rigidbody and another body or the world, with limits and a motor.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace rw {

struct JointSlot;

struct JointLimits {
  RW_FIELDS(JointLimits);
  RW_FIELD(float, min, 0);  // degrees, from the pose at the time the joint was made
  RW_FIELD(float, max, 0);
};

struct JointMotor {
  RW_FIELDS(JointMotor);
  RW_FIELD(float, targetVelocity, 0);  // degrees per second about the axis
  RW_FIELD(float, force, 0);           // the largest torque it may use
};

// Needs a Rigidbody on the same object (warned and inert without one). The anchor and axis are in this object's
// own axes; without a connected body the hinge is fixed to the world where the anchor is when the joint is made.
class HingeJoint : public Component {
 public:
  ~HingeJoint() override;

  RW_FIELDS(HingeJoint);
  RW_FIELD(Ref<Rigidbody>, connectedBody);
  RW_FIELD(Vec3, anchor, Vec3(0));
  RW_FIELD(Vec3, axis, {1, 0, 0});
  RW_FIELD(bool, useLimits, false);
  RW_FIELD(JointLimits, limits);
  RW_FIELD(bool, useMotor, false);
  RW_FIELD(JointMotor, motor);

  // Degrees turned about the axis since the joint was made.
  float angle() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorldImpl;
  JointSlot* slot_ = nullptr;
};

}  // namespace rw
