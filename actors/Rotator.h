// A constant spinner about the object's own z axis.
#pragma once

#include "actors/MovingHazard.h"
#include "platform/core/Component.h"

class Rotator : public rw::Component, public MovingHazard {
 public:
  RW_FIELDS(Rotator);
  RW_FIELD(float, speed, 3);  // hundreds of degrees per second

  void Update() override;

  rw::Transform* MovedPart() const override { return &transform(); }
  LocalPose LocalPoseAfter(float seconds) const override;
};
