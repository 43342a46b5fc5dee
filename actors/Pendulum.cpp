// Pendulum: the swing angle is a function of game time alone, so pendulums without a random start swing together.
#include "actors/Pendulum.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

RW_COMPONENT(Pendulum) {}

void Pendulum::Awake() {
  if (randomStart) random = rw::Random::Range(0.0f, 1.0f);
}

float Pendulum::AngleAt(double time) const {
  // `speed` scales only the phase offset, never the clock: the period stays 2π seconds.
  const auto t = static_cast<float>(time);
  return limit * std::sin(t + random * speed);
}

void Pendulum::Update() { transform().SetLocalEulerAngles(rw::Vec3(0, 0, AngleAt(rw::Time::Now()))); }

LocalPose Pendulum::LocalPoseAfter(float seconds) const {
  return {transform().localPosition(), rw::EulerToQuat(rw::Vec3(0, 0, AngleAt(rw::Time::Now() + seconds)))};
}
