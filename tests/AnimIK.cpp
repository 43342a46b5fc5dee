// The animator's inverse-kinematics pass: goals set in the callback are read back and reached by the limbs, the
// callback runs once per frame only while the animator runs, and the walk cycle swings the built humanoid.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/render/MeshFilter.h"
#include "tests/EngineFixture.h"

namespace {

using rw::Animator;
using rw::AvatarIKGoal;
using rw::Vec3;

// Sets goals from the callback, as the game's IK component does, and counts the passes.
class IkProbe : public rw::Component {
 public:
  int passes = 0;
  // Starts at -1 so that a callback for layer 0 can be told from no callback at all.
  int lastLayer = -1;
  bool active = true;
  // World-space goal for the right hand. A test sets it before running a frame, because it is read
  // only inside the callback.
  Vec3 rightHand{0};
  rw::Quat rightHandRotation{1, 0, 0, 0};

  // Needs an Animator on the same object, as the pointer is used unchecked. When active is false
  // only the right hand's weights are cleared, and the early return leaves the other three limbs
  // with the weights from earlier passes.
  void OnAnimatorIK(int layer) override {
    ++passes;
    lastLayer = layer;
    auto* animator = GetComponent<Animator>();
    if (!active) {
      animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
      animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
      return;
    }
    for (AvatarIKGoal g :
         {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
      animator->SetIKPositionWeight(g, 1);
      animator->SetIKRotationWeight(g, 1);
    }
    // Only the right hand gets a position and rotation. The other limbs have full weight, but this
    // probe gives them no goal of its own.
    animator->SetIKPosition(AvatarIKGoal::RightHand, rightHand);
    animator->SetIKRotation(AvatarIKGoal::RightHand, rightHandRotation);
  }
};

RW_COMPONENT(IkProbe) {}

class AnimTest : public EngineTest {
 protected:
  // The probe goes on the same object as the animator, since its callback looks the animator up
  // there.
  void SetUp() override {
    body = rw::HumanoidRig::Create(engine.scene(), "Character");
    animator = body->GetComponent<Animator>();
    probe = body->AddComponent<IkProbe>();
    ASSERT_NE(animator, nullptr);
  }
  // Dereferences without a check, so it suits only bones the built rig has.
  rw::Transform& Bone(Animator::Bone b) { return *animator->GetBoneTransform(b); }

  rw::GameObject* body = nullptr;
  Animator* animator = nullptr;
  IkProbe* probe = nullptr;
};

TEST_F(AnimTest, TheRigHasEveryBoneWithShapes) {
  engine.RunFrame();
  // Walks the enum by number up to kBoneCount, so a bone added to the enum is covered without
  // touching this test.
  for (int b = 0; b < Animator::kBoneCount; ++b) {
    rw::Transform* bone = animator->GetBoneTransform(static_cast<Animator::Bone>(b));
    ASSERT_NE(bone, nullptr) << Animator::BoneName(static_cast<Animator::Bone>(b));
    EXPECT_NE(bone->gameObject().GetComponentInChildren<rw::MeshFilter>(), nullptr);
  }
  // The tolerances allow the head between 1.5 and 1.7 and the foot between 0.01 and 0.11, which
  // catches a rig of the wrong scale or one standing off the ground.
  EXPECT_NEAR(Bone(Animator::kHead).position().y, 1.6f, 0.1f);
  EXPECT_NEAR(Bone(Animator::kLeftFoot).position().y, 0.06f, 0.05f);
}

TEST_F(AnimTest, GoalsSetInTheCallbackAreReadBackAndReached) {
  const Vec3 shoulder = Bone(Animator::kRightUpperArm).position();
  // The offset is about 0.37 long, the square root of 0.01 + 0.04 + 0.09, which keeps the goal
  // within the arm's reach. The shoulder is read first because the goal is built from it.
  probe->rightHand = shoulder + Vec3(0.1f, -0.2f, 0.3f);
  probe->rightHandRotation = rw::EulerToQuat(Vec3(0, 90, 0));
  engine.RunFrame();

  // Exactly one pass for one frame; the goals below are those set in that pass.
  EXPECT_EQ(probe->passes, 1);
  EXPECT_EQ(probe->lastLayer, 0);
  for (AvatarIKGoal g :
       {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
    EXPECT_EQ(animator->GetIKPositionWeight(g), 1.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(g), 1.0f);
  }
  const Vec3 goal = animator->GetIKPosition(AvatarIKGoal::RightHand);
  EXPECT_NEAR(glm::length(goal - probe->rightHand), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::length(Bone(Animator::kRightHand).position() - probe->rightHand), 0.0f, 1e-3f)
      << "the two-bone solve puts the hand on a reachable goal";
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(Bone(Animator::kRightHand).rotation(), probe->rightHandRotation)), 1.0f, 1e-4f);

  // Out of reach: the arm stretches straight towards the goal.
  const Vec3 far = shoulder + Vec3(0, 0, 5);
  // Five units from the shoulder, so only the direction can match. The cosine limit of 0.999 lets
  // the arm stray by about 2.5 degrees.
  probe->rightHand = far;
  engine.RunFrame();
  const Vec3 hand = Bone(Animator::kRightHand).position();
  EXPECT_GT(glm::dot(glm::normalize(hand - shoulder), glm::normalize(far - shoulder)), 0.999f);

  // Switched off, the right hand's weights go to 0 and the others keep theirs.
  probe->active = false;
  engine.RunFrame();
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
  EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1.0f);
  // The weights were cleared during the frame before, so this one starts with the right hand
  // already unweighted and the read-back can be compared with the animated bone.
  engine.RunFrame();
  EXPECT_NEAR(glm::length(animator->GetIKPosition(AvatarIKGoal::RightHand) - Bone(Animator::kRightHand).position()),
              0.0f, 1e-4f)
      << "an unweighted goal reads back the animated hand";
}

// The probe's count goes 3, 3, 4, 4, 4 through the steps. The animator's own count ends at 6, from
// 3 frames, then 1, then the last 2, in which it still made its pass although the probe was
// disabled.
TEST_F(AnimTest, NoPassWhileTheAnimatorIsDisabledOrItsObjectInactive) {
  engine.RunFrames(3);
  EXPECT_EQ(probe->passes, 3);
  animator->SetEnabled(false);
  engine.RunFrames(3);
  EXPECT_EQ(probe->passes, 3);
  animator->SetEnabled(true);
  engine.RunFrame();
  EXPECT_EQ(probe->passes, 4);
  body->SetActive(false);
  engine.RunFrames(2);
  EXPECT_EQ(probe->passes, 4);
  // Disabled before the body is switched on again, so neither of the next frames can reach the
  // probe.
  probe->SetEnabled(false);
  body->SetActive(true);
  engine.RunFrames(2);
  EXPECT_EQ(probe->passes, 4) << "a disabled component gets no callback";
  EXPECT_EQ(animator->ikPassCount(), 6);
}

TEST_F(AnimTest, WalkingSwingsTheLegsAndADisabledAnimatorHoldsThePose) {
  // The probe would give the feet full IK weight, so it is switched off to leave the legs to the
  // walk cycle alone.
  probe->SetEnabled(false);
  engine.RunFrame();
  const rw::Quat rest = Bone(Animator::kLeftUpperLeg).localRotation();
  animator->walking = true;
  engine.RunFrames(20);
  const rw::Quat swung = Bone(Animator::kLeftUpperLeg).localRotation();
  // A dot product of 1 would mean no turn. The limit of 0.9999 asks for a turn of more than about
  // 1.6 degrees.
  EXPECT_LT(std::abs(glm::dot(rest, swung)), 0.9999f) << "the thigh has swung";
  EXPECT_LT(
      std::abs(glm::dot(Bone(Animator::kLeftUpperLeg).localRotation(), Bone(Animator::kRightUpperLeg).localRotation())),
      0.9999f)
      << "the legs swing opposite ways";

  animator->SetEnabled(false);
  engine.RunFrames(10);
  // Exact equality is intended: a disabled animator must not write the bone at all, so there is no
  // rounding to allow for.
  EXPECT_EQ(Bone(Animator::kLeftUpperLeg).localRotation(), swung);
}

TEST_F(AnimTest, AnAnimatorWithoutARigStillRunsThePassAndAPartialRigIsWarnedAbout) {
  // Created before the animators so that warnings given while they are set up are captured too.
  rw::LogCapture log;
  rw::GameObject* bare = Make("Bare");
  bare->AddComponent<Animator>();
  auto* bareProbe = bare->AddComponent<IkProbe>();
  rw::GameObject* partial = Make("Partial");
  // One recognised bone is enough to make this a partial rig, which is warned about. An object
  // with no bones at all is accepted silently.
  Make("Hips", partial);
  partial->AddComponent<Animator>();
  engine.RunFrames(2);
  EXPECT_EQ(bareProbe->passes, 2);
  EXPECT_FALSE(log.Contains("/Bare: Animator rig lacks"));
  EXPECT_TRUE(log.Contains("/Partial: Animator rig lacks Spine, Head"));
}

TEST_F(AnimTest, BadWeightsAreClampedWithAWarning) {
  rw::LogCapture log;
  // 4 is above the range and comes back as 1.
  animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 4);
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
  // NaN fails every ordered comparison, so a plain clamp could let it through. It must end up as
  // 0, which leaves the limb to the animation.
  animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, std::nanf(""));
  EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.0f);
  EXPECT_TRUE(log.Contains("/Character: Animator refused IK weight 4"));
}

}  // namespace
