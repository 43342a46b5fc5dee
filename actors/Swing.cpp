// Swing: the angle is a function of game time, period and phase alone, so the look ahead is exact.
#include "actors/Swing.h"

#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

RW_COMPONENT(Swing) {}

namespace {
bool UsablePeriod(float period) { return std::isfinite(period) && period > 0; }
}  // namespace

void Swing::Awake() {
  rest_ = transform().localRotation();
  if (!UsablePeriod(period)) {
    rw::Log::Warn("{}: Swing period {} must be a positive number of seconds; it stands still", gameObject().Path(),
                  period);
  }
}

float Swing::AngleAt(double time) const {
  if (!UsablePeriod(period)) return 0;
  // The phase of the clock is taken modulo one before the sine, so a long-running level keeps its precision.
  const double turns = time / period + phase;
  const double within = turns - std::floor(turns);
  return limit * static_cast<float>(std::sin(2 * std::numbers::pi * within));
}

void Swing::Update() {
  if (!UsablePeriod(period)) return;
  transform().SetLocalRotation(rest_ * rw::EulerToQuat(rw::Vec3(0, 0, AngleAt(rw::Time::Now()))));
}

rw::Transform* Swing::MovedPart() const {
  return isActiveAndEnabled() && UsablePeriod(period) ? &transform() : nullptr;
}

LocalPose Swing::LocalPoseAfter(float seconds) const {
  return {transform().localPosition(), rest_ * rw::EulerToQuat(rw::Vec3(0, 0, AngleAt(rw::Time::Now() + seconds)))};
}
