// IKControl on the animator's pass: the right hand let go when switched off, all four goals weighted and only the
// targets set placed when on, nothing while the animator is off; the ragdoll off at creation; and the shipped
// flag-bearer of the first level holding its pole.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "actors/IKControl.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/ActiveServices.h"
#include "tests/EngineFixture.h"

namespace {

using rw::AvatarIKGoal;
using rw::Vec3;

// The left foot has to stay last: the first test gives a target to that goal alone and checks the
// first three entries as the ones left in place.
constexpr AvatarIKGoal kGoals[] = {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot,
                                   AvatarIKGoal::LeftFoot};

class IKControlTest : public EngineTest {
 protected:
  // The humanoid with the component on its own object, as content puts it.
  void SetUp() override {
    // The body is inactive while the component is added and given its player, so that its creation
    // code finds the reference set when the body is switched on.
    body = rw::HumanoidRig::Create(engine.scene(), "Character");
    body->SetActive(false);
    ik = body->AddComponent<IKControl>();
    ik->player = &body->transform();
    body->SetActive(true);
    animator = body->GetComponent<rw::Animator>();
    // Nothing here assigns the component's animator, so it must have found the one on its own
    // object by now.
    ASSERT_EQ(ik->animator.get(), animator);
  }
  // Placed and turned in world space, to be compared directly with goal and bone positions.
  rw::Transform* Target(const char* name, const Vec3& at, const Vec3& euler) {
    rw::GameObject* t = Make(name);
    t->transform().SetPosition(at);
    t->transform().SetEulerAngles(euler);
    return &t->transform();
  }

  rw::GameObject* body = nullptr;
  IKControl* ik = nullptr;
  rw::Animator* animator = nullptr;
};

TEST_F(IKControlTest, SwitchedOffItLetsGoOfTheRightHandOnlyAndSwitchedOnItWeightsAllAndPlacesOnlyWhatIsSet) {
  // Half is neither of the values the component sets, so a goal it cleared, one it weighted fully
  // and one it left alone can be told apart.
  for (AvatarIKGoal g : kGoals) {
    animator->SetIKPositionWeight(g, 0.5f);
    animator->SetIKRotationWeight(g, 0.5f);
  }
  engine.RunFrame();
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
  EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
  for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
    EXPECT_EQ(animator->GetIKPositionWeight(g), 0.5f);
    EXPECT_EQ(animator->GetIKRotationWeight(g), 0.5f);
  }

  // Switched on with only the left foot's target: a step forward and a little out, turned.
  for (AvatarIKGoal g : kGoals) {
    // With all weights at zero, the next frame leaves the goals where the unaided pose has them.
    // Those positions are the reference for the goals without a target.
    animator->SetIKPositionWeight(g, 0);
    animator->SetIKRotationWeight(g, 0);
  }
  engine.RunFrame();
  Vec3 before[4];
  for (int i = 0; i < 4; ++i) before[i] = animator->GetIKPosition(kGoals[i]);
  // Measured from the foot's present position to stay within the leg's reach: the offset is about
  // 0.31 units long, and its upward part lets the knee bend.
  const Vec3 spot = animator->GetBoneTransform(rw::Animator::kLeftFoot)->position() + Vec3(-0.1f, 0.15f, 0.25f);
  ik->IKPoints.leftFoot = Target("Spot", spot, Vec3(0, 30, 0));
  ik->ikActive = true;
  engine.RunFrame();
  for (AvatarIKGoal g : kGoals) {
    EXPECT_EQ(animator->GetIKPositionWeight(g), 1.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(g), 1.0f);
  }
  EXPECT_NEAR(glm::distance(animator->GetIKPosition(AvatarIKGoal::LeftFoot), spot), 0.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, hence the absolute value; a dot product
  // of 1 means equal.
  EXPECT_NEAR(std::abs(glm::dot(animator->GetIKRotation(AvatarIKGoal::LeftFoot), rw::EulerToQuat(Vec3(0, 30, 0)))),
              1.0f, 1e-5f);
  // The goal is a stored value and is checked to 1e-5. The bone is where the solved leg ends, so
  // it gets the wider 1e-3.
  EXPECT_NEAR(glm::distance(animator->GetBoneTransform(rw::Animator::kLeftFoot)->position(), spot), 0.0f, 1e-3f)
      << "the leg reaches the target";
  // These goals have full weight too, so a goal position moved by mistake would drag its limb
  // along.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(glm::distance(animator->GetIKPosition(kGoals[i]), before[i]), 0.0f, 1e-3f)
        << "goal " << i << " is not moved without a target";
  }
}

TEST_F(IKControlTest, HandsGoToTheirTargetsAndNothingHappensWhileTheAnimatorIsOff) {
  const Vec3 shoulder = animator->GetBoneTransform(rw::Animator::kRightUpperArm)->position();
  // About 0.44 units from the shoulder, near enough for the arm to reach without being fully
  // stretched.
  const Vec3 grip = shoulder + Vec3(-0.1f, -0.3f, 0.3f);
  ik->IKPoints.rightHand = Target("Grip", grip, Vec3(0));
  ik->ikActive = true;
  engine.RunFrame();
  EXPECT_NEAR(glm::distance(animator->GetBoneTransform(rw::Animator::kRightHand)->position(), grip), 0.0f, 1e-3f);

  animator->SetEnabled(false);
  // The first test shows that a pass with this flag off clears the right hand's weight. A weight
  // that is still 1 after the frames therefore proves that no pass took effect.
  ik->ikActive = false;
  engine.RunFrames(2);
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f) << "no pass while the animator is off";
  // Calls the component directly, which tests its own check of the animator and not just that the
  // engine leaves it uncalled.
  ik->OnAnimatorIK(0);
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f) << "a pass called anyway stops at once";
}

TEST_F(EngineTest, TheRagdollIsSwitchedOffAtCreationOnTheCharacterAndItsActivePartsOnly) {
  rw::GameObject* body = rw::HumanoidRig::Create(engine.scene(), "Character");
  // Kept inactive until the character, the arm and the spare part have their bodies and volumes,
  // since the search at creation finds only what is already there.
  body->SetActive(false);
  auto* rootBody = body->AddComponent<rw::Rigidbody>();
  auto* rootVolume = body->AddComponent<rw::CapsuleCollider>();
  rw::Transform* arm = body->transform().Find("Hips/Spine/LeftUpperArm");
  auto* armBody = arm->gameObject().AddComponent<rw::Rigidbody>();
  auto* armVolume = arm->gameObject().AddComponent<rw::CapsuleCollider>();
  rw::GameObject* spare = Make("Spare", body);
  spare->SetActive(false);
  auto* spareBody = spare->AddComponent<rw::Rigidbody>();
  auto* spareVolume = spare->AddComponent<rw::CapsuleCollider>();
  auto* ik = body->AddComponent<IKControl>();
  ik->player = &body->transform();
  body->SetActive(true);

  for (rw::Rigidbody* b : {rootBody, armBody}) EXPECT_TRUE(b->isKinematic);
  for (rw::Collider* c : {static_cast<rw::Collider*>(rootVolume), static_cast<rw::Collider*>(armVolume)}) {
    EXPECT_FALSE(c->enabled());
  }
  // The spare part also shows the defaults, not kinematic and enabled, so the values checked above
  // were really changed.
  EXPECT_FALSE(spareBody->isKinematic) << "an inactive part is not searched";
  EXPECT_TRUE(spareVolume->enabled());

  // Passing true hands the parts back to physics: bodies no longer kinematic, volumes enabled.
  ik->DisableRagdoll(true);
  EXPECT_FALSE(rootBody->isKinematic);
  EXPECT_TRUE(armVolume->enabled());
}

TEST_F(EngineTest, TheFirstLevelsFlagBearerHoldsItsPoleWithBothHandsAndStandsOnItsMarks) {
  rw::ScopedServices services;
  engine.LoadBuildList();
  engine.LoadNow("Ball Balancing");
  // Gives the animator's pass time to run before the bones are measured.
  engine.RunFrames(3);
  rw::GameObject* bearer = rw::FindByPath("/Levels_Container/Level01/FlagBearer");
  ASSERT_NE(bearer, nullptr);
  const auto* ik = bearer->GetComponent<IKControl>();
  ASSERT_NE(ik, nullptr);
  EXPECT_TRUE(ik->ikActive);
  const auto* animator = bearer->GetComponent<rw::Animator>();
  // The names are paths below the flag-bearer in the shipped scene; renaming one there means
  // changing it here.
  const std::pair<rw::Animator::Bone, const char*> holds[] = {{rw::Animator::kRightHand, "Pole/LowGrip"},
                                                              {rw::Animator::kLeftHand, "Pole/HighGrip"},
                                                              {rw::Animator::kRightFoot, "RightFootMark"},
                                                              {rw::Animator::kLeftFoot, "LeftFootMark"}};
  for (const auto& [bone, target] : holds) {
    const Vec3 at = bearer->transform().Find(target)->position();
    EXPECT_LT(glm::distance(animator->GetBoneTransform(bone)->position(), at), 0.01f) << target;
  }
  // Kinematic body and disabled volume are the state that the component's creation leaves behind.
  EXPECT_TRUE(bearer->GetComponent<rw::Rigidbody>()->isKinematic);
  EXPECT_FALSE(bearer->GetComponent<rw::CapsuleCollider>()->enabled()) << "scenery: the ball passes through";
}

}  // namespace
