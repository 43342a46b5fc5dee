// Rotator: turns by speed × frame delta / 0.01 degrees each frame.
#include "actors/Rotator.h"

#include "platform/core/Time.h"

RW_COMPONENT(Rotator) {}

void Rotator::Update() {
  constexpr float kDivisor = 0.01f;
  transform().Rotate(rw::Vec3(0, 0, speed * rw::Time::DeltaTime() / kDivisor), rw::Space::Self);
}
