// The ball's own contacts: a dead zone costs a life and respawns it, the finish ends the level, pipes let it jump,
// and lifters and flippers carry it while it rests on them.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

class BallCollision : public rw::Component {
 public:
  static constexpr const char* kPlayerTag = "Player";
  // Physics steps without a touch after which the ball has left the platform it rode.
  static constexpr int kStepsToLeave = 4;

  void OnTriggerEnter(rw::Collider& other) override;
  void OnCollisionStay(const rw::Collision& collision) override;
  void OnCollisionExit(const rw::Collision& collision) override;
  void FixedUpdate() override;

  // This ball's fall or finish has been taken; later dead zones and finishes it touches are ignored.
  bool outcomeTaken() const { return outcomeTaken_; }

  // The first ball in play: active, tagged "Player" and not on its way out (a fallen ball lives to the frame's end).
  static rw::GameObject* BallInPlay();
  // Makes every active ball kinematic, so that nothing rolls on into a dead zone or the finish once an attempt is
  // over; returns the bodies it stopped.
  static std::vector<rw::Ref<rw::Rigidbody>> StopEveryBall();

 private:
  void FallIntoDeadZone();
  void ReachFinish();
  // The velocity of the platform touched, where the ball is.
  rw::Vec3 PlatformVelocity(const rw::Collision& collision) const;

  bool outcomeTaken_ = false;
  int stepsOffPlatform_ = 0;
};
