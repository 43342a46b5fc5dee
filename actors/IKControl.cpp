// IKControl: the goals are weighted fully and moved onto whichever targets are set, each pass.
#include "actors/IKControl.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

// After the character's rig, whose creation step adds the animator fetched here.
RW_COMPONENT(IKControl) { t.Order(1); }

// The animator is looked up once here and kept for every later pass. An unset `player` ends in the
// same warning as a `player` without an animator.
void IKControl::Awake() {
  animator = player ? player->gameObject().GetComponent<rw::Animator>() : nullptr;
  if (!animator) rw::Log::Warn("{}: IKControl finds no Animator on its 'player'", gameObject().Path());
  // False makes the bodies kinematic and disables the colliders, so physics doesn't fight the
  // animated pose. It runs even when no animator was found.
  DisableRagdoll(false);
}

void IKControl::DisableRagdoll(bool active) {
  if (!player) return;
  for (rw::Rigidbody* body : player->gameObject().GetComponentsInChildren<rw::Rigidbody>()) {
    body->isKinematic = !active;
  }
  for (rw::Collider* collider : player->gameObject().GetComponentsInChildren<rw::Collider>()) {
    collider->SetEnabled(active);
  }
}

// The animator is fetched from `player` again only to see whether it is enabled; the goals go to
// the one kept by Awake. A disabled animator leaves every goal and weight as it was.
void IKControl::OnAnimatorIK(int layer) {
  (void)layer;
  const rw::Animator* own = player ? player->gameObject().GetComponent<rw::Animator>() : nullptr;
  if (!animator || (own != nullptr && !own->enabled())) return;
  if (!ikActive) {
    animator->SetIKPositionWeight(rw::AvatarIKGoal::RightHand, 0);
    animator->SetIKRotationWeight(rw::AvatarIKGoal::RightHand, 0);
    return;
  }
  for (const rw::AvatarIKGoal goal : {rw::AvatarIKGoal::RightHand, rw::AvatarIKGoal::LeftHand,
                                      rw::AvatarIKGoal::RightFoot, rw::AvatarIKGoal::LeftFoot}) {
    animator->SetIKPositionWeight(goal, 1);
    animator->SetIKRotationWeight(goal, 1);
  }
  const std::pair<rw::AvatarIKGoal, const rw::Ref<rw::Transform>*> targets[] = {
      {rw::AvatarIKGoal::LeftHand, &IKPoints.leftHand},
      {rw::AvatarIKGoal::RightHand, &IKPoints.rightHand},
      {rw::AvatarIKGoal::RightFoot, &IKPoints.rightFoot},
      {rw::AvatarIKGoal::LeftFoot, &IKPoints.leftFoot}};
  // Targets are read afresh each pass, so hands and feet follow ones that move. An empty target
  // gets no position or rotation written.
  for (const auto& [goal, target] : targets) {
    if (!*target) continue;
    animator->SetIKPosition(goal, (*target)->position());
    animator->SetIKRotation(goal, (*target)->rotation());
  }
}
