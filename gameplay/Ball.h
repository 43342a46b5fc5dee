// The ball's rolling and jumping: a turning moment (or a push) along the move direction each physics step, and an
// upward impulse when the jump button is held on the ground or on a pipe.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

class Ball : public rw::Component {
 public:
  RW_FIELDS(Ball);
  RW_FIELD(float, m_MovePower, 5);
  RW_FIELD(bool, m_UseSpinForce, true);
  RW_FIELD(float, m_MaxAngularVelocity, 25);
  RW_FIELD(float, m_JumpPower, 2);
  static constexpr float k_GroundRayLength = 1;
  RW_FIELD(rw::Ref<rw::Rigidbody>, m_Rigidbody);

  static constexpr float kJumpFactor = 0.75f;

  void Start() override;
  // Called by BallUserControl once per physics step.
  void Move(const rw::Vec3& moveDirection, bool jump);

 private:
  void Jump();
};
