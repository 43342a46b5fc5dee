// Rotator: turns by speed × frame delta / 0.01 degrees each frame.
#include "actors/Rotator.h"

#include "platform/core/Time.h"

RW_COMPONENT(Rotator) {}

namespace {
constexpr float kDivisor = 0.01f;
}  // namespace

void Rotator::Update() {
  transform().Rotate(rw::Vec3(0, 0, speed * rw::Time::DeltaTime() / kDivisor), rw::Space::Self);
}

LocalPose Rotator::LocalPoseAfter(float seconds) const {
  const rw::Quat turn = rw::EulerToQuat(rw::Vec3(0, 0, speed * seconds / kDivisor));
  return {transform().localPosition(), transform().localRotation() * turn};
}
