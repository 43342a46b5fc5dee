// CameraRig: player pick-up by the shared flag, the trailing heading, smoothing and the wall probe.
#include "actors/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

RW_COMPONENT(CameraRig) {}

bool CameraRig::playerDetected = false;

namespace {

constexpr float kMinViewDistance = 0.6f;

rw::Vec3 Flat(const rw::Vec3& v) { return rw::SafeNormalize(rw::Vec3(v.x, 0, v.z)); }

// Frame-rate independent share of the way to close in `dt` at `rate` per second.
float Approach(float rate, float dt) { return 1 - std::exp(-rate * dt); }

}  // namespace

bool CameraRig::PickUpPlayer() {
  // A fallen ball lives on until the end of the frame of its respawn: the rig passes over it to the new one.
  for (rw::GameObject* candidate : rw::Engine::Get().scene().FindAllWithTag("Player")) {
    if (candidate->IsDestroyPending()) continue;
    target = &candidate->transform();
    lastTargetPosition_ = target->position();
    const rw::Vec3 facing = Flat(target->forward());
    heading = facing == rw::Vec3(0) ? rw::kForward : facing;
    playerDetected = true;
    return true;
  }
  return false;
}

void CameraRig::UpdateHeading(float dt) {
  const rw::Vec3 now = target->position();
  const rw::Vec3 travelled = now - lastTargetPosition_;
  lastTargetPosition_ = now;
  if (dt <= 0) return;
  const rw::Vec3 flat(travelled.x, 0, travelled.z);
  if (glm::length(flat) / dt < minTravelSpeed) return;
  const rw::Vec3 blended = glm::mix(heading, rw::SafeNormalize(flat), Approach(headingSmoothing, dt));
  // Straight back the other way blends through zero: keep the old heading for that frame.
  if (const rw::Vec3 next = Flat(blended); next != rw::Vec3(0)) heading = next;
}

rw::Vec3 CameraRig::PlaceBehind(const rw::Vec3& ballPosition, const rw::Vec3& travelHeading) const {
  return ballPosition - travelHeading * distance + rw::kUp * height;
}

void CameraRig::LateUpdate() {
  // A ball destroyed without a respawn (the level's end) would leave the rig staring at nothing.
  if (!target) playerDetected = false;
  bool pickedUp = false;
  if (!playerDetected) {
    if (!PickUpPlayer()) return;
    pickedUp = true;
  }
  if (!target) return;

  const float dt = rw::Time::DeltaTime();
  UpdateHeading(dt);
  const rw::Vec3 focus = target->position() + rw::kUp * lookHeight;
  const rw::Vec3 wanted = PlaceBehind(target->position(), heading);
  rw::Vec3 place = transform().position();
  if (pickedUp || glm::length(wanted - place) > snapDistance) {
    place = wanted;
  } else {
    place = glm::mix(place, wanted, Approach(positionSmoothing, dt));
  }
  place = KeepInView(focus, place);
  const rw::Vec3 look = rw::SafeNormalize(focus - place);
  if (look == rw::Vec3(0)) return;
  transform().SetPositionAndRotation(place, glm::quatLookAtLH(look, rw::kUp));
}

rw::Vec3 CameraRig::KeepInView(const rw::Vec3& from, const rw::Vec3& wanted) const {
  const rw::Vec3 offset = wanted - from;
  const float length = glm::length(offset);
  if (length < 1e-4f) return wanted;
  const rw::Vec3 direction = offset / length;
  rw::RaycastHit hit;
  // Probe a little past the camera, so that the near plane does not cut into a wall it stands just before.
  if (!rw::Physics::Raycast(from, direction, length + wallMargin, &hit)) return wanted;
  // The ball itself and whatever rides with it do not block the view.
  if (hit.rigidbody != nullptr && !hit.rigidbody->isKinematic) return wanted;
  const float keep = std::max(kMinViewDistance, hit.distance - wallMargin);
  return from + direction * std::min(keep, length);
}
