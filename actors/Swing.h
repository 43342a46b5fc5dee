// A swinging part with its own clock: rocks about its own z axis through ±limit degrees once every `period`
// seconds of game time, `phase` (a share of the period) ahead, so a row of them can swing out of step. It swings
// about the rotation it was placed with, so a scythe turned to stand across a bend swings across it.
#pragma once

#include "actors/MovingHazard.h"
#include "platform/core/Component.h"

class Swing : public rw::Component, public MovingHazard {
 public:
  RW_FIELDS(Swing);
  RW_FIELD(float, period, 3);  // seconds per full swing, there and back
  RW_FIELD(float, phase, 0);   // 0..1 of a period
  RW_FIELD(float, limit, 60);  // degrees either side of the rest

  void Awake() override;
  void Update() override;

  // Null while switched off, or while the period cannot be used: such a swing stands still.
  rw::Transform* MovedPart() const override;
  LocalPose LocalPoseAfter(float seconds) const override;

  float AngleAt(double time) const;

 private:
  rw::Quat rest_{1, 0, 0, 0};  // the local rotation it was placed with
};
