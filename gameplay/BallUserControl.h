// Turns the on-screen controls into a camera-relative move direction for the ball, each frame, and hands it to the
// ball each physics step.
#pragma once

#include "gameplay/Ball.h"
#include "platform/core/Component.h"

class BallUserControl : public rw::Component {
 public:
  RW_FIELDS(BallUserControl);
  RW_FIELD(rw::Ref<Ball>, ball);
  RW_FIELD(rw::Vec3, move, rw::Vec3(0));
  RW_FIELD(rw::Ref<rw::Transform>, cam);
  RW_FIELD(rw::Vec3, camForward, rw::Vec3(0));
  RW_FIELD(bool, jump, false);
  RW_FIELD(float, h, 0);
  RW_FIELD(float, v, 0);

  static constexpr float kReleasedAngularDrag = 25;
  static constexpr float kSteeringAngularDrag = 0;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
};
