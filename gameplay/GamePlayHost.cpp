// The gameplay controller as the level's host: what the level's pieces report (a fall, the finish, a checkpoint,
// the countdown) turned into the rules' decisions, and the respawn those call for.
#include "actors/BallsInPlay.h"
#include "actors/CameraRig.h"
#include "actors/Checkpoint.h"
#include "actors/RocksBreaker.h"
#include "gameplay/GamePlay.h"
#include "gameplay/SceneWiring.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/PlayerPrefs.h"
#include "services/Catalogue.h"
#include "services/PrefKeys.h"

namespace {

// The templates a respawn copies, by ball index.
constexpr rw::Ref<rw::GameObject> GamePlay::*kTemplateFields[Catalogue::kBallCount] = {
    &GamePlay::Ball1DontDestroy, &GamePlay::Ball2DontDestroy, &GamePlay::Ball3DontDestroy,
    &GamePlay::Ball4DontDestroy};

}  // namespace

void GamePlay::BallFell() {
  audio_.PlayIfSoundOn(BallFallingDown);
  hud_.MarkFall();
  rules_.LoseLife();
  RespawnWanted();
}

void GamePlay::FinishReached(rw::GameObject& ball, rw::GameObject* portal) {
  rules_.SetOnPipe(false);
  for (const auto& level : levels) {
    if (level) level->SetActive(false);
  }
  CurrentBall = &ball;
  ball.SetActive(false);
  if (portal != nullptr) {
    audio_.PlayIfSoundOn(finishPortalSound);
    ControlsActive(false);
    portal->SetActive(false);
  }
  if (auto* body = ball.GetComponent<rw::Rigidbody>()) body->isKinematic = true;
  LevelComplete_CutScene();
}

void GamePlay::CheckpointPassed() {
  audio_.PlayIfSoundOn(CheckpointSound);
  rules_.PassCheckpoint();
  ExtraLivesOfferEarned();
}

void GamePlay::GemPicked(int index) {
  audio_.PlayIfSoundOn(GemSound);
  rules_.PickGem(index);
}

void GamePlay::ExtraLivesOfferEarned() {
  if (!rules_.ExtraLivesEarned()) return;
  if (!extraLivesOffer) {
    wiring::WarnUnset(*this, extraLivesOffer);
    return;
  }
  extraLivesOffer->SetActive(true);
}

void GamePlay::CountdownWarning() { audio_.PlayIfSoundOn(countdownWarningSound); }

// A result on its way (the last fall's delay) has ended the race against the clock: it ticks no more.
void GamePlay::CountdownTick(int /*secondsLeft*/) {
  if (!rules_.ResultOnItsWay()) audio_.PlayIfSoundOn(countdownTickSound);
}

// The ball comes back at the last checkpoint passed, or at the scene's spawn marker before any; with no life left
// the level is lost instead.
void GamePlay::RespawnWanted() {
  rules_.SetOnPipe(false);
  if (rules_.lives() < 1) {
    StopEveryBall();
    LevelFailedAction();
    return;
  }
  if (BallInPlay() != nullptr) return;
  SpawnBall();
}

rw::GameObject* GamePlay::RespawnTemplate() const {
  // Another stored value keeps what the checkpoints last saw in play, and with no ball left to copy the first ball
  // comes back, as the controller plays the first ball for such a value.
  const int stored = rw::PlayerPrefs::GetInt(PrefKeys::kSaveBikeValue);
  if (stored >= 0 && stored < Catalogue::kBallCount) Checkpoint::moto = this->*kTemplateFields[stored];
  if (!Checkpoint::moto) Checkpoint::moto = Ball1DontDestroy;
  return Checkpoint::moto.get();
}

void GamePlay::SpawnBall() {
  const rw::GameObject* original = RespawnTemplate();
  const rw::Transform* point = Checkpoint::lastPoint ? Checkpoint::lastPoint.get()
                               : spawnPoint          ? &spawnPoint->transform()
                                                     : nullptr;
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
