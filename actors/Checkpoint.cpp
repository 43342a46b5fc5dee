// Checkpoints and the respawn.
#include "actors/Checkpoint.h"

#include "actors/BallCollision.h"
#include "actors/CameraRig.h"
#include "actors/RocksBreaker.h"
#include "gameplay/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/services/PlayerPrefs.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

RW_COMPONENT(Checkpoint) {
  t.Op("Reset", &Checkpoint::Reset);
  t.Op("WatchAdActivate", &Checkpoint::WatchAdActivate);
}

rw::Ref<rw::Transform> Checkpoint::lastPoint;
rw::Ref<rw::GameObject> Checkpoint::moto;
rw::Ref<Checkpoint> Checkpoint::Instance;

namespace {

// The four templates, by ball index.
constexpr rw::Ref<rw::GameObject> GamePlay::*kTemplates[GamePlay::kBallCount] = {
    &GamePlay::Ball1DontDestroy, &GamePlay::Ball2DontDestroy, &GamePlay::Ball3DontDestroy,
    &GamePlay::Ball4DontDestroy};

// The template of the stored ball; another stored value keeps what the checkpoints last saw in play, and with no
// ball left to copy the first ball comes back, as the controller plays the first ball for such a value.
rw::GameObject* PickOriginal(const GamePlay& game) {
  const int stored = rw::PlayerPrefs::GetInt(PrefKeys::kSaveBikeValue);
  if (stored >= 0 && stored < GamePlay::kBallCount) Checkpoint::moto = game.*kTemplates[stored];
  if (!Checkpoint::moto) Checkpoint::moto = game.Ball1DontDestroy;
  return Checkpoint::moto.get();
}

// The last checkpoint of this load, or the scene's spawn marker before any was reached.
const rw::Transform* RespawnPoint(const GamePlay& game) {
  if (Checkpoint::lastPoint) return Checkpoint::lastPoint.get();
  return game.DefaultSpawnPont ? &game.DefaultSpawnPont->transform() : nullptr;
}

}  // namespace

// At the first frame, not at creation: every level of the scene is created, and only the one in play starts.
void Checkpoint::Start() {
  if (Instance) return;
  Instance = this;
  // The first checkpoint of a load: a respawn point of an earlier load means nothing here.
  lastPoint = nullptr;
}

void Checkpoint::Update() {
  if (rw::GameObject* ball = BallCollision::BallInPlay()) moto = ball;
}

void Checkpoint::OnTriggerEnter(rw::Collider& other) {
  if (lastPoint.get() == &transform() || other.gameObject().tag != tagToCheck) return;
  rw::Log::Info("Received Checkpoint");
  if (auto* volume = GetComponent<rw::Collider>()) volume->SetEnabled(false);
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
  lastPoint = &transform();

  GamePlay* game = GamePlay::Instance.get();
  if (game == nullptr) return;
  if (game->CheckpointSound && GamePrefs::IsOn(PrefKeys::kSound)) game->CheckpointSound->Play();
  game->CheckPointSuccessed = SaturatingAdd(game->CheckPointSuccessed, 1);
  WatchAdActivate();
}

void Checkpoint::Reset() { Respawn(); }

void Checkpoint::WatchAdActivate() {
  GamePlay* game = GamePlay::Instance.get();
  if (game == nullptr || game->CheckPointSuccessed < 2) return;
  if (!game->WatchAdButton) {
    rw::Log::Warn("GamePlay: '{}' is not set", rw::FieldName(*game, game->WatchAdButton));
    return;
  }
  game->WatchAdButton->SetActive(true);
}

void Checkpoint::Respawn() {
  GamePlay* game = GamePlay::Instance.get();
  if (game == nullptr) {
    rw::Log::Warn("Checkpoint: a respawn with no gameplay controller in the scene");
    return;
  }
  game->OnPipe = false;
  if (game->Lives < 1) {
    BallCollision::StopEveryBall();
    game->LevelFailedAction();
    return;
  }
  if (BallCollision::BallInPlay() != nullptr) return;

  const rw::GameObject* original = PickOriginal(*game);
  const rw::Transform* point = RespawnPoint(*game);
  if (original == nullptr || point == nullptr) {
    rw::Log::Warn("Checkpoint: no ball to respawn ({}) or no place for it ({})", original ? "set" : "none",
                  point ? "set" : "none");
    return;
  }
  rw::GameObject* ball = rw::Instantiate(*original, point->position(), rw::Quat(1, 0, 0, 0));
  // The templates wait under a hidden parent; the copy at the top of the scene is the ball in play.
  ball->SetActive(true);
  if (RocksBreaker::Instance) RocksBreaker::Instance->ResetRockBricksPositions();
  CameraRig::ClearPlayerDetected();
}
