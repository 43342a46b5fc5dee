// The animator: a procedural idle and walk cycle, the inverse-kinematics callback and a two-bone limb solve.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <numbers>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace rw {
namespace {

// Drives a rig of named bones from code alone, with no stored clips. Creation and start-up look
// the bones up and record their rest pose, and the per-frame update writes rest times swing, so
// nothing adds up between frames. Goals with no weight are then refreshed from that pose, sibling
// components may change goals in their callback, and weighted goals bend the limbs last. The goal
// array is the shared state: setters fill it and the solver reads it. The rest pose has to be
// taken before the first pose is written.
constexpr float kBlendPerSecond = 4.0f;
// Idle breathing has its own period, independent of cycleSeconds, though speed scales both cycles.
constexpr double kIdleCycleSeconds = 3.0;
constexpr float kThighSwing = 28.0f;
constexpr float kKneeBend = 40.0f;
constexpr float kArmSwing = 22.0f;
constexpr float kElbowRest = 10.0f;
constexpr float kElbowWalk = 15.0f;
constexpr float kHipBob = 0.03f;
// Shared floor for lengths that are divided by or normalised: bones, reach, bend direction and
// quaternions.
constexpr float kMinLength = 1e-5f;

// About the bone's own x axis; positive angles swing a limb hanging along -y backwards (towards -z).
Quat Pitch(float degrees) { return glm::angleAxis(glm::radians(degrees), kRight); }
Quat Roll(float degrees) { return glm::angleAxis(glm::radians(degrees), kForward); }
Quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }

// The shortest arc between the two directions, so a bone turned by it gains no extra twist about
// its own length. glm::rotation expects unit vectors, hence the normalising.
Quat RotationBetween(const Vec3& from, const Vec3& to) { return glm::rotation(SafeNormalize(from), SafeNormalize(to)); }

// Any unit vector at right angles to `v`.
Vec3 Perpendicular(const Vec3& v) {
  // The cross product vanishes for parallel vectors, so the helper axis must not lie near v: for v
  // = (1, 0, 0) kRight would give zero, and kUp is taken instead.
  const Vec3 other = std::abs(v.x) < 0.9f ? kRight : kUp;
  return SafeNormalize(glm::cross(v, other));
}

}  // namespace

RW_COMPONENT(Animator) {
  t.SinglePerObject();
  // After every other Update, so goals follow targets moved this frame.
  t.Order(1000);
}

const char* Animator::BoneName(Bone bone) {
  // Indexed by Bone, so the order must follow the enum. FindBones compares these strings exactly
  // with object names, so renaming one here means renaming the joint HumanoidRig builds.
  static constexpr const char* kNames[kBoneCount] = {"Hips",          "Spine",         "Head",          "LeftUpperArm",
                                                     "LeftLowerArm",  "LeftHand",      "RightUpperArm", "RightLowerArm",
                                                     "RightHand",     "LeftUpperLeg",  "LeftLowerLeg",  "LeftFoot",
                                                     "RightUpperLeg", "RightLowerLeg", "RightFoot"};
  return bone >= 0 && bone < kBoneCount ? kNames[bone] : "?";
}

Animator::Limb Animator::LimbFor(int goalIndex) {
  // The right hand leaves the switch and shares the last return, which also gives an index outside
  // the enum a valid limb.
  switch (static_cast<AvatarIKGoal>(goalIndex)) {
    case AvatarIKGoal::LeftFoot:
      return {kLeftUpperLeg, kLeftLowerLeg, kLeftFoot};
    case AvatarIKGoal::RightFoot:
      return {kRightUpperLeg, kRightLowerLeg, kRightFoot};
    case AvatarIKGoal::LeftHand:
      return {kLeftUpperArm, kLeftLowerArm, kLeftHand};
    case AvatarIKGoal::RightHand:
      break;
  }
  return {kRightUpperArm, kRightLowerArm, kRightHand};
}

// Found at creation so the bones can be read at once, and again at the first frame, when whatever builds the
// rig has run.
void Animator::Awake() { FindBones(false); }
void Animator::Start() { FindBones(true); }

// Depth-first search by name below the animator's object.
static Transform* FindBelow(Transform& t, std::string_view name) {
  for (Transform* child : t.children()) {
    // A child is tested before its own subtree, and that subtree before the next sibling, so among
    // duplicate names the first in this order wins. The starting object itself is not tested.
    if (child->gameObject().name == name) return child;
    if (Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// Whatever rotation a bone has now becomes its rest rotation. Running this after Animate has posed
// the rig would bake a swing into the rest pose. A bone that isn't found is stored as null, and
// posing and solving skip it.
void Animator::FindBones(bool warn) {
  std::string missing;
  int found = 0;
  for (int b = 0; b < kBoneCount; ++b) {
    Transform* t = FindBelow(transform(), BoneName(static_cast<Bone>(b)));
    bones_[static_cast<size_t>(b)] = t;
    if (t != nullptr) {
      ++found;
      restRotations_[static_cast<size_t>(b)] = t->localRotation();
    } else {
      missing += missing.empty() ? "" : ", ";
      missing += BoneName(static_cast<Bone>(b));
    }
  }
  if (Transform* hips = GetBoneTransform(kHips)) hipsRestPosition_ = hips->localPosition();
  // An object with no rig at all only runs the callback; a rig with holes is broken content.
  if (warn && found > 0 && found < kBoneCount) {
    Log::Warn("{}: Animator rig lacks {}; those parts stay still", gameObject().Path(), missing);
  }
}

Transform* Animator::GetBoneTransform(Bone bone) const {
  if (bone < 0 || bone >= kBoneCount) return nullptr;
  return bones_[static_cast<size_t>(bone)].get();
}

// ---- goals ----

Animator::Goal* Animator::GoalFor(AvatarIKGoal goal) {
  // A negative value turns into a huge size_t, so one comparison rejects both ends. This overload
  // serves the setters and warns; the const one serves the getters and quietly lets them return
  // defaults.
  const auto i = static_cast<size_t>(goal);
  if (i >= goals_.size()) {
    WarnOnce("IK goal", static_cast<float>(i));
    return nullptr;
  }
  return &goals_[i];
}

const Animator::Goal* Animator::GoalFor(AvatarIKGoal goal) const {
  const auto i = static_cast<size_t>(goal);
  return i < goals_.size() ? &goals_[i] : nullptr;
}

void Animator::WarnOnce(const char* what, float value) {
  // One flag covers every kind of complaint: after a bad weight, a later bad position on the same
  // animator is refused without a message.
  if (warned_) return;
  warned_ = true;
  Log::Warn("{}: Animator refused {} {}", gameObject().Path(), what, value);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  Goal* g = GoalFor(goal);
  if (g == nullptr) return;
  if (!std::isfinite(weight) || weight < 0 || weight > 1) WarnOnce("IK weight", weight);
  // Out-of-range weights are clamped, so 1.5 becomes 1, while NaN or infinity becomes 0 and hands
  // the limb back to the animation.
  g->positionWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  Goal* g = GoalFor(goal);
  if (g == nullptr) return;
  if (!std::isfinite(weight) || weight < 0 || weight > 1) WarnOnce("IK weight", weight);
  g->rotationWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
  Goal* g = GoalFor(goal);
  if (g == nullptr) return;
  // A refused position leaves the earlier position and its weight in force.
  if (!IsFinite(position)) {
    WarnOnce("a non-finite IK position, component x =", position.x);
    return;
  }
  g->position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
  Goal* g = GoalFor(goal);
  if (g == nullptr) return;
  // A near-zero quaternion has no direction to normalise and would yield NaN; other lengths are
  // scaled to 1, as the slerp in SolveLimb needs.
  if (!IsFinite(rotation) || glm::length(rotation) < kMinLength) {
    WarnOnce("an IK rotation, w =", rotation.w);
    return;
  }
  g->rotation = glm::normalize(rotation);
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
  const Goal* g = GoalFor(goal);
  return g != nullptr ? g->positionWeight : 0.0f;
}

float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
  const Goal* g = GoalFor(goal);
  return g != nullptr ? g->rotationWeight : 0.0f;
}

Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  const Goal* g = GoalFor(goal);
  return g != nullptr ? g->position : Vec3(0);
}

Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
  const Goal* g = GoalFor(goal);
  return g != nullptr ? g->rotation : Quat(1, 0, 0, 0);
}

// ---- the frame ----

void Animator::Update() {
  // The order matters: Animate overwrites last frame's solved limbs, the refresh reads the fresh
  // pose, callbacks see both, and the goals are applied to the result.
  Animate(Time::DeltaTime());
  RefreshIdleGoals();
  RunIKPass();
  ApplyGoals();
}

void Animator::Animate(float dt) {
  const float rate = std::isfinite(speed) ? speed : 0.0f;
  // A cycle of 0.05 seconds or less, or a non-finite one, falls back to one second, which also
  // keeps the division below away from zero.
  const float cycle = std::isfinite(cycleSeconds) && cycleSeconds > 0.05f ? cycleSeconds : 1.0f;
  phase_ = std::fmod(phase_ + dt * rate / cycle, 1.0);
  idlePhase_ = std::fmod(idlePhase_ + dt * rate / kIdleCycleSeconds, 1.0);
  const float target = walking ? 1.0f : 0.0f;
  const float step = kBlendPerSecond * dt;
  // Moves linearly and stops at the target: with dt = 0.1 the step is 0.4, so starting to walk
  // gives 0.4, 0.8, then 1. It uses dt rather than rate, so the blend finishes even at speed 0.
  walkBlend_ = walkBlend_ < target ? std::min(target, walkBlend_ + step) : std::max(target, walkBlend_ - step);

  const float w = walkBlend_;
  const float idle = 1.0f - w;
  const auto s = static_cast<float>(std::sin(2.0 * std::numbers::pi * phase_));
  const auto c = static_cast<float>(std::cos(2.0 * std::numbers::pi * phase_));
  const auto breath = static_cast<float>(std::sin(2.0 * std::numbers::pi * idlePhase_));

  auto pose = [this](Bone bone, const Quat& swing) {
    if (Transform* t = GetBoneTransform(bone)) t->SetLocalRotation(restRotations_[static_cast<size_t>(bone)] * swing);
  };
  // Each leg swings forwards (negative pitch) while the arm on its side swings back, and the knee folds on the
  // way back.
  pose(kLeftUpperLeg, Pitch(-kThighSwing * w * s));
  pose(kRightUpperLeg, Pitch(kThighSwing * w * s));
  // At phase 0 in a full walk c is 1, so the left knee is bent 40 degrees while its thigh passes
  // its rest angle and the right knee is straight; half a cycle later they swap.
  pose(kLeftLowerLeg, Pitch(kKneeBend * w * std::max(0.0f, c)));
  pose(kRightLowerLeg, Pitch(kKneeBend * w * std::max(0.0f, -c)));
  // (1 + breath) * 0.5 runs from 0 to 1, so when idle the arms drift 0 to 3 degrees away from the
  // body and don't cross into it.
  pose(kLeftUpperArm, Pitch(kArmSwing * w * s) * Roll(-3.0f * idle * (1 + breath) * 0.5f));
  pose(kRightUpperArm, Pitch(-kArmSwing * w * s) * Roll(3.0f * idle * (1 + breath) * 0.5f));
  pose(kLeftLowerArm, Pitch(-(kElbowRest + kElbowWalk * w)));
  pose(kRightLowerArm, Pitch(-(kElbowRest + kElbowWalk * w)));
  pose(kSpine, Pitch(1.5f * idle * breath) * Yaw(4.0f * w * s));
  // The second yaw cancels the spine's walking twist, which the head inherits as its child, so the
  // face keeps pointing ahead.
  pose(kHead, Yaw(2.0f * idle * breath) * Yaw(-4.0f * w * s));
  // These bones have no swing but are still written: a hand or foot turned by last frame's goal
  // would otherwise keep that rotation, and the next slerp would start from it.
  pose(kHips, Quat(1, 0, 0, 0));
  pose(kLeftHand, Quat(1, 0, 0, 0));
  pose(kRightHand, Quat(1, 0, 0, 0));
  pose(kLeftFoot, Quat(1, 0, 0, 0));
  pose(kRightFoot, Quat(1, 0, 0, 0));
  if (Transform* hips = GetBoneTransform(kHips)) {
    // Offset from the stored rest height, not the current one, so the bob can't creep upwards. The
    // absolute cosine lifts the body twice per stride, at phases 0 and 0.5.
    hips->SetLocalPosition(hipsRestPosition_ + Vec3(0, kHipBob * w * std::abs(c), 0));
  }
}

// A goal nobody weights follows the animation, so reading it gives where the limb is.
void Animator::RefreshIdleGoals() {
  for (size_t i = 0; i < goals_.size(); ++i) {
    Transform* end = GetBoneTransform(LimbFor(static_cast<int>(i)).end);
    if (end == nullptr) continue;
    // Position and rotation follow separately. A position set while its weight is 0 is overwritten
    // here on the next frame, so a caller should set position and weight in the same pass.
    if (goals_[i].positionWeight <= 0) goals_[i].position = end->position();
    if (goals_[i].rotationWeight <= 0) goals_[i].rotation = end->rotation();
  }
}

void Animator::RunIKPass() {
  ++ikPasses_;
  // A snapshot: a callback may add components to the object.
  std::vector<Component*> listeners;
  for (const auto& c : gameObject().components()) listeners.push_back(c.get());
  const auto token = LifeToken();
  for (Component* c : listeners) {
    // Goals are stored on the animator, so if two components set the same one, the later in the
    // list wins.
    if (c != this && c->isActiveAndEnabled()) c->RunHook("OnAnimatorIK", [c] { c->OnAnimatorIK(0); });
    if (token.expired() || !isActiveAndEnabled()) return;
  }
}

void Animator::ApplyGoals() {
  const Vec3 forward = transform().forward();
  for (size_t i = 0; i < goals_.size(); ++i) {
    const Goal& g = goals_[i];
    if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
    const auto goal = static_cast<AvatarIKGoal>(i);
    // Knees bend forwards, elbows backwards.
    const bool leg = goal == AvatarIKGoal::LeftFoot || goal == AvatarIKGoal::RightFoot;
    SolveLimb(LimbFor(static_cast<int>(i)), g, leg ? forward : -forward);
  }
}

// Two bones of fixed length reaching for the goal: the bend keeps the limb's current plane (or the hint when the
// limb is straight), and an unreachable goal gets the limb stretched towards it.
void Animator::SolveLimb(const Limb& limb, const Goal& goal, const Vec3& bendHint) {
  Transform* upper = GetBoneTransform(limb.upper);
  Transform* lower = GetBoneTransform(limb.lower);
  Transform* end = GetBoneTransform(limb.end);
  // One missing bone drops the whole goal, its rotation included.
  if (upper == nullptr || lower == nullptr || end == nullptr) return;

  if (goal.positionWeight > 0) {
    const Vec3 a = upper->position();
    const Vec3 b = lower->position();
    const Vec3 c = end->position();
    const float l1 = glm::length(b - a);
    const float l2 = glm::length(c - b);
    // Weight moves the target, not the finished pose: at 0.5 the limb reaches fully for the point
    // halfway between the animated end and the goal.
    const Vec3 target = glm::mix(c, goal.position, goal.positionWeight);
    const Vec3 toTarget = target - a;
    const float reach = glm::length(toTarget);
    if (l1 > kMinLength && l2 > kMinLength && reach > kMinLength) {
      const Vec3 dir = toTarget / reach;
      // Keeps the triangle solvable. For bones of 0.28 and 0.26, d stays within 0.0201 and 0.5399;
      // with equal bones the lower margin also stops d from being zero in the division below.
      const float d = std::clamp(reach, std::abs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
      // Removes the part of the upper bone that runs along the target line; what remains points to
      // the side where the joint already sticks out. If the hint lies along that line too, any
      // perpendicular will do.
      Vec3 bend = (b - a) - dir * glm::dot(b - a, dir);
      if (glm::length(bend) < 1e-3f * l1) bend = bendHint - dir * glm::dot(bendHint, dir);
      bend = glm::length(bend) < kMinLength ? Perpendicular(dir) : glm::normalize(bend);
      // Law of cosines for the angle at the upper joint. With both bones and d at 0.42, cosA is
      // 0.5, so the middle joint lands 0.21 along the line and about 0.364 out to the side.
      const float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f);
      const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
      const Vec3 elbow = a + dir * (cosA * l1) + bend * (sinA * l1);
      upper->SetRotation(RotationBetween(b - a, elbow - a) * upper->rotation());
      // Turning the upper bone has carried the lower bone and the end along, so the positions read
      // earlier are stale.
      const Vec3 b2 = lower->position();
      const Vec3 c2 = end->position();
      // Aims at the clamped point rather than the goal, since that point is exactly l2 away from
      // the middle joint.
      lower->SetRotation(RotationBetween(c2 - b2, (a + dir * d) - b2) * lower->rotation());
    }
  }
  // Comes last because turning the parent bones also turns the end; done earlier, the goal
  // rotation would be spoilt.
  if (goal.rotationWeight > 0) end->SetRotation(glm::slerp(end->rotation(), goal.rotation, goal.rotationWeight));
}

}  // namespace rw
