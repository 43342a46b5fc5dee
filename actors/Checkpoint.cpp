// Checkpoints and the respawn.
#include "actors/Checkpoint.h"

#include "actors/BallsInPlay.h"
#include "actors/LevelHost.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

RW_COMPONENT(Checkpoint) {
  t.Op("Reset", &Checkpoint::Reset);
  t.Op("WatchAdActivate", &Checkpoint::WatchAdActivate);
}

rw::Ref<rw::Transform> Checkpoint::lastPoint;
rw::Ref<rw::GameObject> Checkpoint::moto;
rw::Ref<Checkpoint> Checkpoint::Instance;

// At the first frame, not at creation: every level of the scene is created, and only the one in play starts.
void Checkpoint::Start() {
  if (Instance) return;
  Instance = this;
  // The first checkpoint of a load: a respawn point of an earlier load means nothing here.
  lastPoint = nullptr;
}

void Checkpoint::Update() {
  if (rw::GameObject* ball = BallInPlay()) moto = ball;
}

void Checkpoint::OnTriggerEnter(rw::Collider& other) {
  if (lastPoint.get() == &transform() || other.gameObject().tag != tagToCheck) return;
  rw::Log::Info("Received Checkpoint");
  if (auto* volume = GetComponent<rw::Collider>()) volume->SetEnabled(false);
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
  lastPoint = &transform();

  if (LevelHost* host = LevelHost::Current()) host->CheckpointPassed();
}

void Checkpoint::Reset() { Respawn(); }

void Checkpoint::WatchAdActivate() {
  if (LevelHost* host = LevelHost::Current()) host->ExtraLivesOfferEarned();
}

void Checkpoint::Respawn() {
  LevelHost* host = LevelHost::Current();
  if (host == nullptr) {
    rw::Log::Warn("Checkpoint: a respawn with no gameplay controller in the scene");
    return;
  }
  host->RespawnWanted();
}
