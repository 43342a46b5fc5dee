// Poses a character's hands and feet on targets in the level (a flag-bearer's hands on the pole, feet on the
// ground), through the animator's inverse-kinematics pass; at creation its ragdoll is switched off.
// It goes on the character's own object: the animator calls the pass on the components of its object.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"

class IKControl : public rw::Component {
 public:
  // The four targets; any may be left empty.
  struct IKPointsClass {
    RW_FIELDS(IKPointsClass);
    RW_FIELD(rw::Ref<rw::Transform>, rightHand);
    RW_FIELD(rw::Ref<rw::Transform>, leftHand);
    RW_FIELD(rw::Ref<rw::Transform>, rightFoot);
    RW_FIELD(rw::Ref<rw::Transform>, leftFoot);
  };

  RW_FIELDS(IKControl);
  RW_FIELD(bool, ikActive, false);
  RW_FIELD(IKPointsClass, IKPoints);
  RW_FIELD(rw::Ref<rw::Transform>, player);  // the character whose animator and body parts are used

  void Awake() override;
  void OnAnimatorIK(int layer) override;

  // With false, every body on the character and its active parts is made kinematic and every collider disabled;
  // with true, the bodies are dynamic and the colliders enabled again.
  void DisableRagdoll(bool active);

  // The animator of `player`, fetched at creation.
  rw::Ref<rw::Animator> animator;
};
