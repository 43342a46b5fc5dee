// The ball's own contacts: it reports a dead zone, the finish and pipes to the level's host, and lifters and
// flippers carry it while it rests on them.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

class BallCollision : public rw::Component {
 public:
  // Physics steps without a touch after which the ball has left the platform it rode.
  static constexpr int kStepsToLeave = 4;

  void OnTriggerEnter(rw::Collider& other) override;
  void OnCollisionStay(const rw::Collision& collision) override;
  void OnCollisionExit(const rw::Collision& collision) override;
  void FixedUpdate() override;

  // This ball's fall or finish has been taken; later dead zones and finishes it touches are ignored.
  bool outcomeTaken() const { return outcomeTaken_; }

 private:
  void FallIntoDeadZone();
  void ReachFinish();
  // The velocity of the platform touched, where the ball is.
  rw::Vec3 PlatformVelocity(const rw::Collision& collision) const;

  bool outcomeTaken_ = false;
  int stepsOffPlatform_ = 0;
};
