#include "actors/BallsInPlay.h"

#include "platform/core/Engine.h"

namespace {

// The ball found last: every checkpoint asks for it every frame, and walking the whole scene (all its levels) for
// each answer was most of a headless frame.
struct LastBall {
  rw::Ref<rw::GameObject> ball;
};

bool StillInPlay(const rw::GameObject* ball) {
  return ball != nullptr && !ball->IsDestroyPending() && ball->activeInHierarchy() && ball->tag == kPlayerTag;
}

}  // namespace

rw::GameObject* BallInPlay() {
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

std::vector<rw::Ref<rw::Rigidbody>> StopEveryBall() {
  std::vector<rw::Ref<rw::Rigidbody>> stopped;
  for (rw::GameObject* ball : rw::Engine::Get().scene().FindAllWithTag(kPlayerTag)) {
    auto* body = ball->GetComponent<rw::Rigidbody>();
    if (body == nullptr || body->isKinematic) continue;
    body->isKinematic = true;
    stopped.emplace_back(body);
  }
  return stopped;
}
