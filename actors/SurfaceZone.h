// A volume that changes how the player's ball moves while it is inside (water, a conveyor belt, a boost pad): it
// adds `drag`, keeps only `gravityScale` of gravity (1 all of it, 0 none: buoyancy), and pushes with `push` in the
// zone's own axes. Sits on a trigger collider; the ball gets back what it had when it leaves, or when the zone is
// switched off or removed while the ball is inside.
#pragma once

#include <vector>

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

  // Whether this ball is inside now.
  bool Holds(const rw::Rigidbody& ball) const;

 private:
  // A ball inside and the drag lent to it then, taken back as it was even if the zone's drag has changed since.
  struct Inside {
    rw::Ref<rw::Rigidbody> ball;
    float addedDrag = 0;
  };
  void Release(rw::Rigidbody* onlyThis);
  // Several balls can be inside at once: a respawned ball while the fallen one is still there, two balls in play.
  std::vector<Inside> inside_;
};
