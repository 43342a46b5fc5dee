// BallCollision: dead zones, the finish, pipes and riding platforms, told apart by the other object's tag.
#include "actors/BallCollision.h"

#include <string_view>

#include "actors/Checkpoint.h"
#include "gameplay/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

RW_COMPONENT(BallCollision) { t.SinglePerObject(); }

namespace {

constexpr std::string_view kDeadTag = "Dead";
constexpr std::string_view kFinishTag = "Level Complete";
constexpr std::string_view kPortalTag = "Level Complete Portal";
constexpr std::string_view kPipeTag = "Pipe";

bool IsRidingPlatform(std::string_view tag) { return tag == "Lifter" || tag == "Flipper"; }

void PlayIfSoundOn(const rw::Ref<rw::AudioSource>& source) {
  if (source && GamePrefs::IsOn(PrefKeys::kSound)) source->Play();
}

}  // namespace

namespace {

// The ball found last: every checkpoint asks for it every frame, and walking the whole scene (all 25 levels) for
// each answer was most of a headless frame.
struct LastBall {
  rw::Ref<rw::GameObject> ball;
};

bool StillInPlay(const rw::GameObject* ball) {
  return ball != nullptr && !ball->IsDestroyPending() && ball->activeInHierarchy() && ball->tag == BallCollision::kPlayerTag;
}

}  // namespace

rw::GameObject* BallCollision::BallInPlay() {
  LastBall& last = *rw::EngineLocal<LastBall>();
  if (StillInPlay(last.ball)) return last.ball;
  last.ball = nullptr;
  for (rw::GameObject* ball : rw::Engine::Get().scene().FindAllWithTag(kPlayerTag)) {
    if (ball->IsDestroyPending()) continue;
    last.ball = ball;
    return ball;
  }
  return nullptr;
}

std::vector<rw::Ref<rw::Rigidbody>> BallCollision::StopEveryBall() {
  std::vector<rw::Ref<rw::Rigidbody>> stopped;
  for (rw::GameObject* ball : rw::Engine::Get().scene().FindAllWithTag(kPlayerTag)) {
    auto* body = ball->GetComponent<rw::Rigidbody>();
    if (body == nullptr || body->isKinematic) continue;
    body->isKinematic = true;
    stopped.emplace_back(body);
  }
  return stopped;
}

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
  GamePlay* game = GamePlay::Instance.get();
  if (game == nullptr) {
    rw::Log::Warn("{}: fell into a dead zone with no gameplay controller to count it", gameObject().Path());
    return;
  }
  PlayIfSoundOn(game->BallFallingDown);
  game->Lives = SaturatingAdd(game->Lives, -1);
  game->livesLost = SaturatingAdd(game->livesLost, 1);
  game->OnPipe = false;
  // Out of play before the respawn looks for a ball in play; the engine removes it at the end of the frame, after
  // the new ball exists.
  rw::Destroy(gameObject());
  Checkpoint::Respawn();
  rw::Log::Info("Dead");
}

void BallCollision::ReachFinish() {
  GamePlay* game = GamePlay::Instance.get();
  if (game == nullptr) {
    rw::Log::Warn("{}: reached the finish with no gameplay controller to end the level", gameObject().Path());
    return;
  }
  game->OnPipe = false;
  // Looked up as the ball arrives: a portal that stands in the level goes out of sight with it just below.
  rw::GameObject* portal = rw::FindWithTag(kPortalTag);
  for (const auto& level : game->Levels_Container) {
    if (level) level->SetActive(false);
  }
  game->CurrentBall = &gameObject();
  gameObject().SetActive(false);
  if (portal != nullptr) {
    PlayIfSoundOn(game->LevelEndPoint);
    game->ControlsActive(false);
    portal->SetActive(false);
  }
  if (auto* body = GetComponent<rw::Rigidbody>()) body->isKinematic = true;
  game->LevelComplete_CutScene();
}

void BallCollision::OnCollisionStay(const rw::Collision& collision) {
  const std::string& tag = collision.tag();
  if (tag == kPipeTag) {
    if (GamePlay* game = GamePlay::Instance.get()) game->OnPipe = true;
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
  if (GamePlay* game = GamePlay::Instance.get()) game->OnPipe = false;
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
