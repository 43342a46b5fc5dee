// SurfaceZone: the drag is lent to the ball and taken back; gravity and the push are forces of each physics step,
// so nothing else about the ball needs restoring.
#include "actors/SurfaceZone.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

RW_COMPONENT(SurfaceZone) {}

namespace {
bool Finite(const rw::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void SurfaceZone::Awake() {
  // A bad value is reported once and made harmless, so the zone still does the rest of its work.
  if (!std::isfinite(drag) || drag < 0) {
    rw::Log::Warn("{}: SurfaceZone drag {} must be a number of at least 0; using 0", gameObject().Path(), drag);
    drag = 0;
  }
  if (!std::isfinite(gravityScale)) {
    rw::Log::Warn("{}: SurfaceZone gravityScale {} must be a number; using 1", gameObject().Path(), gravityScale);
    gravityScale = 1;
  }
  if (!Finite(push)) {
    rw::Log::Warn("{}: SurfaceZone push must be three numbers; using none", gameObject().Path());
    push = rw::Vec3(0);
  }
  const rw::Collider* trigger = GetComponent<rw::Collider>();
  if (trigger == nullptr || !trigger->isTrigger) {
    rw::Log::Warn("{}: SurfaceZone needs a trigger collider on its object; the ball never enters it",
                  gameObject().Path());
  }
}

bool SurfaceZone::Holds(const rw::Rigidbody& ball) const {
  return std::any_of(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.ball.get() == &ball; });
}

void SurfaceZone::OnTriggerEnter(rw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  rw::Rigidbody* body = other.attachedRigidbody();
  if (body == nullptr || Holds(*body)) return;
  inside_.push_back({body, drag});
  body->drag += drag;
}

void SurfaceZone::OnTriggerStay(rw::Collider& other) { OnTriggerEnter(other); }

void SurfaceZone::OnTriggerExit(rw::Collider& other) {
  if (rw::Rigidbody* body = other.attachedRigidbody()) Release(body);
}

void SurfaceZone::OnDisable() { Release(nullptr); }
void SurfaceZone::OnDestroy() { Release(nullptr); }

// Null releases every ball; a ball that is gone is only forgotten.
void SurfaceZone::Release(rw::Rigidbody* onlyThis) {
  std::erase_if(inside_, [&](const Inside& i) {
    rw::Rigidbody* body = i.ball.get();
    if (onlyThis != nullptr && body != onlyThis && body != nullptr) return false;
    if (body != nullptr) body->drag = std::max(0.0f, body->drag - i.addedDrag);
    return true;
  });
}

void SurfaceZone::FixedUpdate() {
  const rw::Vec3 pushing = transform().rotation() * push;
  for (const Inside& i : inside_) {
    rw::Rigidbody* body = i.ball.get();
    if (body == nullptr) continue;
    rw::Vec3 acceleration = pushing;
    if (body->useGravity) acceleration -= rw::Physics::gravity() * (1 - gravityScale);
    if (acceleration != rw::Vec3(0)) body->AddForce(acceleration, rw::ForceMode::Acceleration);
  }
}
