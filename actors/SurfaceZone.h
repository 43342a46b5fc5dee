// A volume that changes how the player's ball moves while it is inside (water, a conveyor belt, a boost pad): it
// adds `drag`, keeps only `gravityScale` of gravity (1 all of it, 0 none: buoyancy), and pushes with `push` in the
// zone's own axes. Sits on a trigger collider; the ball gets back what it had when it leaves, or when the zone is
// switched off or removed while the ball is inside.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

class SurfaceZone : public rw::Component {
 public:
  RW_FIELDS(SurfaceZone);
  RW_FIELD(float, drag, 0);               // added to the ball's own
  RW_FIELD(float, gravityScale, 1);       // the share of gravity kept
  RW_FIELD(rw::Vec3, push, rw::Vec3(0));  // units/s² along the zone's own axes

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void OnTriggerEnter(rw::Collider& other) override;
  // Also takes in a ball already inside when the zone is switched on again.
  void OnTriggerStay(rw::Collider& other) override;
  void OnTriggerExit(rw::Collider& other) override;

  // The ball inside, or null.
  rw::Rigidbody* ballInside() const { return ball_.get(); }

 private:
  void Release();
  rw::Ref<rw::Rigidbody> ball_;
  float addedDrag_ = 0;
};
