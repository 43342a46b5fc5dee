// BallSounds: the rolling level set each frame from the ball's speed and its touch, the knock from each hit.
#include "gameplay/BallSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

RW_COMPONENT(BallSounds) {}

namespace {

float Span(float value, float low, float high) { return std::clamp((value - low) / (high - low), 0.0f, 1.0f); }

}  // namespace

float BallSounds::RollVolume(float speed) {
  if (!std::isfinite(speed) || speed <= kQuietSpeed) return 0;
  // Square root: a slow roll is already heard, the loudness levels off as the ball gets fast.
  return kRollLoudest * std::sqrt(Span(speed, kQuietSpeed, kFullSpeed));
}

float BallSounds::RollPitch(float speed) {
  const float k = std::isfinite(speed) ? Span(speed, kQuietSpeed, kFullSpeed) : 0;
  return kLowPitch + (kHighPitch - kLowPitch) * k;
}

float BallSounds::ImpactVolume(float speed) {
  if (!std::isfinite(speed) || speed < kSoftestHit) return 0;
  return kSoftHitVolume + (1 - kSoftHitVolume) * Span(speed, kSoftestHit, kHardestHit);
}

void BallSounds::Start() { body_ = GetComponent<rw::Rigidbody>(); }

void BallSounds::FixedUpdate() {
  if (stepsInAir_ < kStepsToAir) ++stepsInAir_;
}

void BallSounds::OnCollisionStay(const rw::Collision&) { stepsInAir_ = 0; }

void BallSounds::OnCollisionEnter(const rw::Collision& collision) {
  stepsInAir_ = 0;
  if (!impact || collision.contactCount() == 0) return;
  const float along = std::abs(glm::dot(collision.relativeVelocity(), collision.GetContact(0).normal));
  const float volume = ImpactVolume(along);
  if (volume <= 0 || !GamePrefs::IsOn(PrefKeys::kSound)) return;
  // A harder hit while the last knock still sounds takes its place; a softer one is lost under it.
  if (impact->isPlaying() && impact->volume >= volume) return;
  impact->volume = volume;
  impact->Play();
}

void BallSounds::Update() {
  if (!rolling) return;
  const bool moving = body_ && !body_->isKinematic && rw::Time::TimeScale() > 0;
  const float speed = moving ? glm::length(body_->velocity()) : 0;
  const float volume = grounded() ? RollVolume(speed) : 0;
  rolling->volume = volume;
  rolling->pitch = RollPitch(speed);
  if (volume <= 0) {
    // Stopped rather than left at nothing, so a ball at rest costs the mixer no channel.
    if (rolling->isPlaying()) rolling->Stop();
    return;
  }
  if (!rolling->isPlaying() && GamePrefs::IsOn(PrefKeys::kSound)) rolling->Play();
}

void BallSounds::OnDisable() {
  if (rolling) rolling->Stop();
}
