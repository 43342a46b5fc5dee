// GlowPulse: a function of game time, so pulses of one period breathe together and a paused game holds its glow.
#include "actors/GlowPulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

RW_COMPONENT(GlowPulse) {}

void GlowPulse::Awake() {
  renderer_ = GetComponent<rw::MeshRenderer>();
  if (renderer_ == nullptr) {
    rw::Log::Warn("{}: GlowPulse needs a MeshRenderer on its object; nothing pulses", gameObject().Path());
    return;
  }
  ownEmission_ = renderer_->emission;
  if (!std::isfinite(period) || period <= 0) {
    rw::Log::Warn("{}: GlowPulse period {} must be a positive number of seconds; the glow holds still",
                  gameObject().Path(), period);
  }
}

void GlowPulse::Update() {
  if (renderer_ == nullptr || !std::isfinite(period) || period <= 0) return;
  const double turns = rw::Time::Now() / period;
  const double wave = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * (turns - std::floor(turns)));
  renderer_->emission = ownEmission_ * (1 - std::clamp(depth, 0.0f, 1.0f) * static_cast<float>(wave));
}
