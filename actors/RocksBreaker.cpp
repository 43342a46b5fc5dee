// RocksBreaker: hanging (no body) → 1.5 s → falling (a body, rotation frozen) → 5 s → hanging at its start; a
// respawn stands every brick again at once.
#include "actors/RocksBreaker.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

// A player's touch starts DropNow, which adds a body and hands over to RocksBreaker_Co to restore
// the brick. Having a Rigidbody is itself the falling state, so no separate flag is kept. Start
// must record the position before any restore.
RW_COMPONENT(RocksBreaker) { t.Op("ResetRockBricksPositions", &RocksBreaker::ResetRockBricksPositions); }

rw::Ref<RocksBreaker> RocksBreaker::Instance;

void RocksBreaker::Start() {
  rw::ClaimFirst(Instance, this);
  startPosition = transform().localPosition();
  started_.Join();
}

void RocksBreaker::OnCollisionEnter(const rw::Collision& collision) {
  // A brick that is falling already ignores further touches.
  if (collision.tag() == "Player" && GetComponent<rw::Rigidbody>() == nullptr) StartRoutine(DropNow());
}

rw::Routine RocksBreaker::DropNow() {
  co_await rw::WaitSeconds(kDropDelay);
  // Touches during the delay each start a routine, as no body exists yet; the first to finish adds
  // it and the others end here.
  if (GetComponent<rw::Rigidbody>() != nullptr) co_return;
  rw::Rigidbody* body = gameObject().AddComponent<rw::Rigidbody>();
  if (body == nullptr) co_return;
  body->constraints = rw::RigidbodyConstraints::FreezeRotation;
  StartRoutine(RocksBreaker_Co());
}

rw::Routine RocksBreaker::RocksBreaker_Co() {
  co_await rw::WaitSeconds(kRestoreDelay);
  transform().SetLocalPosition(startPosition);
  // A reset and a drop may both be waiting to restore, so the body can already be gone.
  if (rw::Rigidbody* body = GetComponent<rw::Rigidbody>()) rw::Destroy(*body);
}

void RocksBreaker::ResetRockBricksPositions() {
  rw::Log::Info("Reset");
  // Restoring only this brick, 5 s later, left the bridge the ball fell from open beside its respawn point.
  for (RocksBreaker* brick : rw::InstanceList<RocksBreaker>::All()) brick->StandAgain();
}

void RocksBreaker::StandAgain() {
  StopAllRoutines();
  transform().SetLocalPosition(startPosition);
  rw::Rigidbody* body = GetComponent<rw::Rigidbody>();
  if (body == nullptr) return;
  // A respawn comes inside a physics step: held still, the brick falls no further in the frame's later steps.
  body->isKinematic = true;
  rw::Destroy(*body);
}
