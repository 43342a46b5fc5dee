// Checkpoints and the respawn.
#include "actors/Checkpoint.h"

RW_COMPONENT(Checkpoint) {
  t.Op("Reset", &Checkpoint::Reset);
  t.Op("WatchAdActivate", &Checkpoint::WatchAdActivate);
}

rw::Ref<rw::Transform> Checkpoint::lastPoint;
rw::Ref<rw::GameObject> Checkpoint::moto;
rw::Ref<Checkpoint> Checkpoint::Instance;

void Checkpoint::Start() {
  if (!Instance) Instance = this;
}

void Checkpoint::Update() {}

void Checkpoint::OnTriggerEnter(rw::Collider& other) { (void)other; }

void Checkpoint::Reset() {}

void Checkpoint::WatchAdActivate() {}
