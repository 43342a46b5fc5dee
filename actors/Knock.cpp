// Knock: the sideways part of the contact normal decides the way; a ball landing on top is not knocked.
#include "actors/Knock.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

RW_COMPONENT(Knock) {}

namespace {
// A contact this flat (mostly from above or below) gives no sideways way to knock along.
constexpr float kLeastSideways = 0.3f;
}  // namespace

void Knock::OnCollisionEnter(const rw::Collision& collision) { KnockAway(collision); }
void Knock::OnCollisionStay(const rw::Collision& collision) { KnockAway(collision); }

void Knock::KnockAway(const rw::Collision& collision) {
  if (!collision.gameObject().CompareTag("Player") || collision.contacts().empty()) return;
  rw::Rigidbody* ball = collision.rigidbody();
  if (ball == nullptr) return;
  if (!std::isfinite(strength) || strength < 0 || !std::isfinite(cooldown)) {
    rw::Log::Warn("{}: Knock strength {} and cooldown {} must be numbers, the strength not negative; it knocks no more",
                  gameObject().Path(), strength, cooldown);
    SetEnabled(false);
    return;
  }
  const double now = rw::Time::Now();
  if (now - lastKnock_ < cooldown) return;
  rw::Vec3 normal(0);
  for (const rw::ContactPoint& contact : collision.contacts()) normal += contact.normal;
  // The normals point from the ball towards this part: the ball is knocked the other way.
  rw::Vec3 away = -normal;
  away.y = 0;
  const float sideways = glm::length(away);
  if (sideways < kLeastSideways * glm::length(normal) || sideways <= 0) return;
  lastKnock_ = now;
  ball->AddForce((away / sideways + rw::kUp * kLiftShare) * strength, rw::ForceMode::VelocityChange);
}
