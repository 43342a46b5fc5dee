// A constant spinner about the object's own z axis.
#pragma once

#include "actors/MovingHazard.h"
#include "platform/core/Component.h"

class Rotator : public rw::Component, public MovingHazard {
 public:
  RW_FIELDS(Rotator);
  RW_FIELD(float, speed, 3);  // hundreds of degrees per second

  void Update() override;

  // Null while switched off or standing still.
  rw::Transform* MovedPart() const override {
    return isActiveAndEnabled() && speed != 0 ? &transform() : nullptr;
  }
  LocalPose LocalPoseAfter(float seconds) const override;
};
