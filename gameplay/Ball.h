// The ball's rolling and jumping: a turning moment (or a push) along the move direction each physics step, and an
// upward impulse when the jump button is held on the ground or on a pipe.
#pragma once

#include "platform/core/Component.h"

namespace rw {
class Rigidbody;
}

class Ball : public rw::Component {
 public:
  float m_MovePower = 5;
  bool m_UseSpinForce = true;
  float m_MaxAngularVelocity = 25;
  float m_JumpPower = 2;
  static constexpr float k_GroundRayLength = 1;
  rw::Ref<rw::Rigidbody> m_Rigidbody;

  static constexpr float kJumpFactor = 0.75f;

  void Start() override;
  // Called by BallUserControl once per physics step.
  void Move(const rw::Vec3& moveDirection, bool jump);

 private:
  void Jump();
};
