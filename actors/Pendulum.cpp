// Pendulum: the swing angle is a function of game time alone, so pendulums without a random start swing together.
#include "actors/Pendulum.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

RW_COMPONENT(Pendulum) {}

void Pendulum::Awake() {
  if (randomStart) random = rw::Random::Range(0.0f, 1.0f);
}

void Pendulum::Update() {
  // `speed` scales only the phase offset, never the clock: the period stays 2π seconds.
  const auto t = static_cast<float>(rw::Time::Now());
  transform().SetLocalEulerAngles(rw::Vec3(0, 0, limit * std::sin(t + random * speed)));
}
