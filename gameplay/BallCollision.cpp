// BallCollision: dead zones, the finish, pipes and riding platforms, told apart by the other object's tag.
#include "gameplay/BallCollision.h"

#include <string_view>

#include "actors/LevelHost.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

RW_COMPONENT(BallCollision) { t.SinglePerObject(); }

namespace {

constexpr std::string_view kDeadTag = "Dead";
constexpr std::string_view kFinishTag = "Level Complete";
constexpr std::string_view kPortalTag = "Level Complete Portal";
constexpr std::string_view kPipeTag = "Pipe";

bool IsRidingPlatform(std::string_view tag) { return tag == "Lifter" || tag == "Flipper"; }

}  // namespace

void BallCollision::OnTriggerEnter(rw::Collider& other) {
  // Two dead zones, or a dead zone and the finish, met in one step still make one fall or one finish.
  if (outcomeTaken_) return;
  if (other.CompareTag(kDeadTag)) {
    outcomeTaken_ = true;
    FallIntoDeadZone();
    return;
  }
  if (other.CompareTag(kFinishTag)) {
    outcomeTaken_ = true;
    ReachFinish();
  }
}

void BallCollision::FallIntoDeadZone() {
  LevelHost* host = LevelHost::Current();
  if (host == nullptr) {
    rw::Log::Warn("{}: fell into a dead zone with no gameplay controller to count it", gameObject().Path());
    return;
  }
  // Out of play before the host looks for a ball in play to respawn; the engine removes it at the end of the frame,
  // after the new ball exists.
  rw::Destroy(gameObject());
  host->BallFell();
  rw::Log::Info("Dead");
}

void BallCollision::ReachFinish() {
  LevelHost* host = LevelHost::Current();
  if (host == nullptr) {
    rw::Log::Warn("{}: reached the finish with no gameplay controller to end the level", gameObject().Path());
    return;
  }
  // Looked up as the ball arrives: a portal that stands in the level goes out of sight with it just below.
  host->FinishReached(gameObject(), rw::FindWithTag(kPortalTag));
}

void BallCollision::OnCollisionStay(const rw::Collision& collision) {
  const std::string& tag = collision.tag();
  if (tag == kPipeTag) {
    if (LevelHost* host = LevelHost::Current()) host->BallOnPipe(true);
  }
  if (!IsRidingPlatform(tag)) return;
  stepsOffPlatform_ = 0;
  if (transform().parent() == &collision.transform()) return;
  const rw::Vec3 platformVelocity = PlatformVelocity(collision);
  transform().SetParent(&collision.transform());
  // From now on the platform's motion carries the ball; the share of it that the ball took from the touch until
  // now would carry it a second time and bounce it off.
  auto* body = GetComponent<rw::Rigidbody>();
  if (body != nullptr && !body->isKinematic) body->SetVelocity(body->velocity() - platformVelocity);
}

void BallCollision::OnCollisionExit(const rw::Collision& collision) {
  if (collision.tag() != kPipeTag) return;
  if (LevelHost* host = LevelHost::Current()) host->BallOnPipe(false);
}

void BallCollision::FixedUpdate() {
  const rw::Transform* parent = transform().parent();
  if (parent == nullptr || !IsRidingPlatform(parent->gameObject().tag)) return;
  // A moving platform can lift the ball a hair off itself for a step or two; only a longer parting is leaving it.
  if (++stepsOffPlatform_ > kStepsToLeave) transform().SetParent(nullptr);
}

rw::Vec3 BallCollision::PlatformVelocity(const rw::Collision& collision) const {
  const rw::Rigidbody* platform = collision.rigidbody();
  if (platform == nullptr) return rw::Vec3(0);
  return platform->velocity() + glm::cross(platform->angularVelocity(), transform().position() - platform->position());
}
