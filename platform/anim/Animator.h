// Poses a humanoid rig each frame: an idle or walk cycle that swings the limbs, then an inverse-kinematics pass
// in which the object's components set goals for the hands and feet, then the goals applied to the limbs.
#pragma once

#include <array>

#include "platform/core/Component.h"

namespace rw {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

template <>
struct EnumNames<AvatarIKGoal> {
  static constexpr std::array<std::pair<AvatarIKGoal, const char*>, 4> kNames{{{AvatarIKGoal::LeftFoot, "LeftFoot"},
                                                                               {AvatarIKGoal::RightFoot, "RightFoot"},
                                                                               {AvatarIKGoal::LeftHand, "LeftHand"},
                                                                               {AvatarIKGoal::RightHand, "RightHand"}}};
};

class Animator : public Component {
 public:
  RW_FIELDS(Animator);
  // The bones it looks for under its object, by name (a rig built by HumanoidRig has them all).
  enum Bone {
    kHips,
    kSpine,
    kHead,
    kLeftUpperArm,
    kLeftLowerArm,
    kLeftHand,
    kRightUpperArm,
    kRightLowerArm,
    kRightHand,
    kLeftUpperLeg,
    kLeftLowerLeg,
    kLeftFoot,
    kRightUpperLeg,
    kRightLowerLeg,
    kRightFoot,
    kBoneCount
  };
  static const char* BoneName(Bone bone);

  RW_FIELD(bool, walking, false);    // walk cycle, else idle; the two blend over a fraction of a second
  RW_FIELD(float, speed, 1);         // playback rate
  RW_FIELD(float, cycleSeconds, 1);  // one full stride

  // Goals persist from frame to frame until changed. A goal whose weight is 0 reads back the animated pose.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
  void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  Quat GetIKRotation(AvatarIKGoal goal) const;

  Transform* GetBoneTransform(Bone bone) const;
  // Inverse-kinematics passes run so far (one per frame while enabled and active).
  long ikPassCount() const { return ikPasses_; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  struct Goal {
    float positionWeight = 0;
    float rotationWeight = 0;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
  };
  struct Limb {
    Bone upper, lower, end;
  };
  Goal* GoalFor(AvatarIKGoal goal);
  const Goal* GoalFor(AvatarIKGoal goal) const;
  static Limb LimbFor(int goalIndex);
  void FindBones(bool warn);
  void Animate(float dt);
  void RunIKPass();
  void RefreshIdleGoals();
  void ApplyGoals();
  void SolveLimb(const Limb& limb, const Goal& goal, const Vec3& bendHint);
  void WarnOnce(const char* what, float value);

  std::array<Ref<Transform>, kBoneCount> bones_{};
  std::array<Quat, kBoneCount> restRotations_{};
  Vec3 hipsRestPosition_{0};
  std::array<Goal, 4> goals_{};
  double phase_ = 0;
  double idlePhase_ = 0;
  float walkBlend_ = 0;
  long ikPasses_ = 0;
  bool warned_ = false;
};

}  // namespace rw
