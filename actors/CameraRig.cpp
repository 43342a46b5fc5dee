// CameraRig: player pick-up by the shared flag, the trailing heading, smoothing, the wall probe and the fading of
// moving obstacles in the way.
#include "actors/CameraRig.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

RW_COMPONENT(CameraRig) {}

bool CameraRig::playerDetected = false;

namespace {

constexpr float kMinViewDistance = 0.6f;
// Bodies passed over along one probe before giving up: a row of pendulums seldom lines up more.
constexpr int kMaxProbeHits = 8;
// How far from the ball's centre the probes for what hides it aim (a little inside the balls' radius of 0.5).
constexpr float kBallRim = 0.4f;
// A probe goes on this far past a body it passed over, so that it does not find the same face again.
constexpr float kProbeStep = 1e-3f;
// How far up a point looks for a pipe's roof over it, and how finely the way back to the ball is searched for the
// pipe's mouth.
constexpr float kRoofProbe = 4;
constexpr int kMouthSteps = 16;
constexpr std::string_view kPipeTag = "Pipe";

// The pipe whose roof is over `point`, if any.
const rw::Collider* PipeOver(const rw::Vec3& point) {
  rw::RaycastHit hit;
  if (!rw::Physics::Raycast(point, rw::kUp, kRoofProbe, &hit) || hit.collider == nullptr) return nullptr;
  return hit.collider->CompareTag(kPipeTag) ? hit.collider : nullptr;
}

// The nearest hit along the segment that is not a moving body (the ball, what rides with it, pendulums and
// movers); each moving body on the way goes to `movers` when given.
bool FirstSolidHit(const rw::Vec3& from, const rw::Vec3& direction, float length, rw::RaycastHit& solid,
                   std::vector<rw::Rigidbody*>* movers) {
  float travelled = 0;
  for (int i = 0; i < kMaxProbeHits && travelled < length; ++i) {
    rw::RaycastHit hit;
    if (!rw::Physics::Raycast(from + direction * travelled, direction, length - travelled, &hit)) return false;
    if (hit.rigidbody == nullptr) {
      solid = hit;
      solid.distance += travelled;
      return true;
    }
    if (movers != nullptr) movers->push_back(hit.rigidbody);
    travelled += hit.distance + kProbeStep;
  }
  return false;
}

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
  const rw::Vec3 wanted = OverPipes(target->position(), PlaceBehind(target->position(), heading));
  rw::Vec3 place = transform().position();
  if (pickedUp || glm::length(wanted - place) > snapDistance) {
    place = wanted;
  } else {
    place = glm::mix(place, wanted, Approach(positionSmoothing, dt));
  }
  place = KeepInView(focus, place);
  FadeBlockers(place, dt);
  const rw::Vec3 look = rw::SafeNormalize(focus - place);
  if (look == rw::Vec3(0)) return;
  transform().SetPositionAndRotation(place, glm::quatLookAtLH(look, rw::kUp));
}

rw::Vec3 CameraRig::OverPipes(const rw::Vec3& ballPosition, const rw::Vec3& wanted) const {
  const rw::Collider* pipe = PipeOver(wanted);
  // Inside with the ball, the camera follows it through; that is the only view of a ball in a tube.
  if (pipe == nullptr || PipeOver(ballPosition) == pipe) return wanted;
  // Searched at the camera's own height, from over the ball back towards where it wanted to be.
  const rw::Vec3 overBall(ballPosition.x, wanted.y, ballPosition.z);
  rw::Vec3 outside = overBall;
  for (int i = 1; i <= kMouthSteps; ++i) {
    const rw::Vec3 at = glm::mix(overBall, wanted, static_cast<float>(i) / kMouthSteps);
    if (PipeOver(at) == pipe) break;
    outside = at;
  }
  return outside;
}

rw::Vec3 CameraRig::KeepInView(const rw::Vec3& from, const rw::Vec3& wanted) const {
  const rw::Vec3 offset = wanted - from;
  const float length = glm::length(offset);
  if (length < 1e-4f) return wanted;
  const rw::Vec3 direction = offset / length;
  rw::RaycastHit hit;
  // Probe a little past the camera, so that the near plane does not cut into a wall it stands just before.
  if (!FirstSolidHit(from, direction, length + wallMargin, hit, nullptr)) return wanted;
  const float keep = std::max(kMinViewDistance, hit.distance - wallMargin);
  return from + direction * std::min(keep, length);
}

void CameraRig::FadeBlockers(const rw::Vec3& eye, float dt) {
  for (Faded& f : faded_) f.blocking = false;
  // To the ball's centre and to its rims either side and above: a bar that hides half the ball counts too.
  const rw::Vec3 centre = target->position();
  const rw::Vec3 side = rw::SafeNormalize(glm::cross(rw::kUp, centre - eye)) * kBallRim;
  std::vector<rw::Rigidbody*> movers;
  for (const rw::Vec3& aim : {centre, centre + side, centre - side, centre + rw::kUp * kBallRim}) {
    const rw::Vec3 offset = aim - eye;
    const float length = glm::length(offset);
    rw::RaycastHit solid;
    if (length > 1e-4f) FirstSolidHit(eye, offset / length, length, solid, &movers);
  }
  for (rw::Rigidbody* body : movers) {
    rw::GameObject* object = &body->gameObject();
    if (object == &target->gameObject()) continue;
    auto it = std::find_if(faded_.begin(), faded_.end(), [object](const Faded& f) { return f.object.get() == object; });
    if (it == faded_.end()) it = faded_.insert(faded_.end(), Faded{object});
    it->blocking = true;
  }
  const float step = fadeSpeed * dt;
  for (Faded& f : faded_) {
    if (!f.object) continue;
    const float goal = f.blocking ? blockerFade : 1.0f;
    f.shown = f.shown < goal ? std::min(goal, f.shown + step) : std::max(goal, f.shown - step);
    for (rw::MeshRenderer* r : f.object->GetComponentsInChildren<rw::MeshRenderer>()) r->SetFade(f.shown);
  }
  std::erase_if(faded_, [](const Faded& f) { return !f.object || (!f.blocking && f.shown >= 1.0f); });
}
