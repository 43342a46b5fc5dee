// A swinging part: rocks about its own z axis with a fixed period of game time.
#pragma once

#include "actors/MovingHazard.h"
#include "platform/core/Component.h"

class Pendulum : public rw::Component, public MovingHazard {
 public:
  RW_FIELDS(Pendulum);
  RW_FIELD(float, speed, 1.5f);
  RW_FIELD(float, limit, 75);  // degrees
  RW_FIELD(bool, randomStart, false);
  RW_FIELD(float, random, 0);  // phase offset, drawn at creation

  void Awake() override;
  void Update() override;

  // Null while switched off: it then holds its part where it last put it.
  rw::Transform* MovedPart() const override { return isActiveAndEnabled() ? &transform() : nullptr; }
  LocalPose LocalPoseAfter(float seconds) const override;

 private:
  float AngleAt(double t) const;
};
