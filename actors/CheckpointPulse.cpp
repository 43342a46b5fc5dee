// CheckpointPulse: watches for its checkpoint becoming the respawn point, then swells its glow once.
#include "actors/CheckpointPulse.h"

#include <algorithm>

#include "actors/Checkpoint.h"
#include "platform/core/Time.h"

RW_COMPONENT(CheckpointPulse) {}

void CheckpointPulse::Update() {
  if (!glow) return;
  if (!passed_) {
    // The checkpoint that took the ball last is the respawn point: this one, the moment it is passed.
    if (Checkpoint::lastPoint.get() != &transform()) return;
    passed_ = true;
    pulsing_ = true;
    elapsed_ = 0;
    glowScale_ = glow->transform().localScale();
    glow->SetActive(true);
  }
  if (!pulsing_) return;
  elapsed_ += rw::Time::DeltaTime();
  const float k = std::min(elapsed_ / kSeconds, 1.0f);
  glow->transform().SetLocalScale(glowScale_ * (1 + kGrowth * k));
  if (k < 1) return;
  pulsing_ = false;
  glow->SetActive(false);
  glow->transform().SetLocalScale(glowScale_);
}
