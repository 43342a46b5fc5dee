// Ball: the rolling moment or push of each physics step, the ground probe and the jump impulses.
#include "gameplay/Ball.h"

#include <nlohmann/json.hpp>

#include "gameplay/BallUserControl.h"
#include "gameplay/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

RW_COMPONENT(Ball) {}

namespace {

rw::Json VecJson(const rw::Vec3& v) { return rw::Json::array({v.x, v.y, v.z}); }

// Where every rolling ball is, for scripted runs: "balls" in the state dump.
rw::Json DumpBalls() {
  rw::Json list = rw::Json::array();
  for (rw::Component* c : rw::Engine::Get().scene().OrderedComponents()) {
    const auto* ball = dynamic_cast<const Ball*>(c);
    if (ball == nullptr) continue;
    rw::Json entry = {{"path", ball->gameObject().Path()}, {"position", VecJson(ball->transform().position())}};
    if (ball->m_Rigidbody) entry["velocity"] = VecJson(ball->m_Rigidbody->velocity());
    if (const auto* control = ball->GetComponent<BallUserControl>()) {
      entry["move"] = VecJson(control->move);
      entry["camForward"] = VecJson(control->camForward);
    }
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace

void Ball::Start() {
  rw::Engine::Get().AddDumpContributor("balls", DumpBalls);
  m_Rigidbody = GetComponent<rw::Rigidbody>();
  if (!m_Rigidbody) {
    rw::Log::Warn("{}: Ball has no Rigidbody; it cannot roll", gameObject().Path());
    return;
  }
  m_Rigidbody->maxAngularVelocity = m_MaxAngularVelocity;
}

void Ball::Jump() {
  GamePlay* game = GamePlay::Instance.get();
  if (game != nullptr) game->audio().PlayIfSoundOn(game->BallJump);
  m_Rigidbody->ClearConstraints();
  m_Rigidbody->AddForce(rw::kUp * m_JumpPower * kJumpFactor, rw::ForceMode::Impulse);
}

void Ball::Move(const rw::Vec3& moveDirection, bool jump) {
  if (!m_Rigidbody) return;
  if (m_UseSpinForce) {
    m_Rigidbody->AddTorque(rw::Vec3(moveDirection.z * m_MovePower, 0, -moveDirection.x * m_MovePower),
                           rw::ForceMode::Force);
  } else {
    m_Rigidbody->AddForce(moveDirection * m_MovePower, rw::ForceMode::Force);
  }

  // Triggers count as ground too: the probe sees every collision shape.
  const bool grounded = rw::Physics::Raycast(transform().position(), -rw::kUp, k_GroundRayLength, nullptr, true);
  if (grounded && jump) Jump();
  // A pipe lets the ball jump whatever lies under it, and on top of a ground jump in the same step.
  const GamePlay* game = GamePlay::Instance.get();
  if (game != nullptr && game->rules().onPipe() && jump) Jump();
}
