// Turns the on-screen controls into a camera-relative move direction for the ball, each frame, and hands it to the
// ball each physics step.
#pragma once

#include "gameplay/Ball.h"
#include "platform/core/Component.h"

class BallUserControl : public rw::Component {
 public:
  // Found or read at run time, never set by content: members, not fields.
  rw::Ref<Ball> ball;
  rw::Vec3 move{0};
  rw::Ref<rw::Transform> cam;
  rw::Vec3 camForward{0};
  bool jump = false;
  float h = 0;
  float v = 0;

  static constexpr float kReleasedAngularDrag = 25;
  static constexpr float kSteeringAngularDrag = 0;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
};
