// GhostBall: the kept track played back as a pose per frame.
#include "gameplay/GhostBall.h"

#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "services/DesktopSettings.h"

RW_COMPONENT(GhostBall) {}

namespace {

constexpr float kBallRadius = 0.5f;

// The finish reached or the level lost: the ghost's race is over too.
bool RunOver(const GamePlay& game) {
  // The second test also ends the race while the cut-scene object is active in the hierarchy,
  // whatever the rules report.
  return game.rules().ResultOnItsWay() || (game.LevelCompleteCutScene && game.LevelCompleteCutScene->activeInHierarchy());
}

}  // namespace

// The component sits on the root and the mesh on a child, so hiding the ball never deactivates the
// object whose LateUpdate must show it again. Colour and fade are handed to the renderer once,
// here; changing the fields later does not reach it.
GhostBall* GhostBall::Create(rw::Scene& scene, std::vector<rw::TrackSample> track) {
  rw::GameObject* root = scene.CreateObject("Ghost");
  auto* ghost = root->AddComponent<GhostBall>();
  ghost->track_ = std::move(track);
  rw::GameObject* body = scene.CreateObject("Body", &root->transform());
  auto* mesh = body->AddComponent<rw::MeshFilter>();
  mesh->shape = rw::PrimitiveShape::Sphere;
  mesh->radius = kBallRadius;
  auto* look = body->AddComponent<rw::MeshRenderer>();
  look->color = ghost->color;
  look->castShadows = false;
  look->SetFade(ghost->fade);
  body->SetActive(false);
  ghost->body_ = body;
  return ghost;
}

// Recomputes the pose from the time used instead of advancing it, so the ghost keeps no playback
// position of its own. With no pose, the root stays where it was and only the body is hidden.
void GhostBall::LateUpdate() {
  rw::GameObject* body = body_.get();
  if (body == nullptr) return;
  const TimerGame* timer = TimerGame::Instance.get();
  const GamePlay* game = GamePlay::Instance.get();
  std::optional<rw::TrackSample> pose;
  if (ActiveDesktopSettings().ghost && timer != nullptr && game != nullptr && !RunOver(*game)) {
    pose = rw::TrackAt(track_, timer->SecondsUsed());
  }
  if (pose) transform().SetPositionAndRotation(pose->position, pose->rotation);
  // Touches the body only when its state has to change, not on each frame.
  if (body->activeSelf() != pose.has_value()) body->SetActive(pose.has_value());
}

bool GhostBall::shown() const { return body_ && body_->activeInHierarchy(); }
