// The ball's own sounds: a rolling rumble whose level and pitch follow its speed while it touches something (none
// in the air), and a knock at each hit, as loud as the hit is hard (landings, walls, pendulums).
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

class BallSounds : public rw::Component {
 public:
  // Below this speed the ball is still to the ear; at the full speed the rumble is at its loudest and highest.
  static constexpr float kQuietSpeed = 0.3f;
  static constexpr float kFullSpeed = 9;
  static constexpr float kRollLoudest = 0.8f;
  static constexpr float kLowPitch = 0.7f;
  static constexpr float kHighPitch = 1.4f;
  // Hits along the contact's normal below this speed (metres a second) make no sound: rolling over a seam, resting.
  static constexpr float kSoftestHit = 1.2f;
  static constexpr float kHardestHit = 10;
  static constexpr float kSoftHitVolume = 0.15f;
  // Physics steps without a touch after which the ball is in the air.
  static constexpr int kStepsToAir = 3;

  RW_FIELDS(BallSounds);
  RW_FIELD(rw::Ref<rw::AudioSource>, rolling);
  RW_FIELD(rw::Ref<rw::AudioSource>, impact);

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const rw::Collision& collision) override;
  void OnCollisionStay(const rw::Collision& collision) override;
  void OnDisable() override;

  // The rolling sound's level (0 .. kRollLoudest) and pitch at `speed` on the ground.
  static float RollVolume(float speed);
  static float RollPitch(float speed);
  // The knock's level for a hit at `speed` along the contact's normal; 0 for one too soft to hear.
  static float ImpactVolume(float speed);

  bool grounded() const { return stepsInAir_ < kStepsToAir; }

 private:
  rw::Ref<rw::Rigidbody> body_;
  int stepsInAir_ = kStepsToAir;
};
