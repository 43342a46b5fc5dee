// GamePlayRelay: each operation passes to the registered controller, or is named in the log without one.
#include "gameplay/GamePlayRelay.h"

#include "gameplay/GamePlay.h"
#include "platform/core/Log.h"

// The strings are the names under which these operations are registered, so renaming one breaks
// whatever refers to it by that name.
RW_COMPONENT(GamePlayRelay) {
  t.Op("TimeScale", &GamePlayRelay::TimeScale);
  t.Op("TapSound", &GamePlayRelay::TapSound);
  t.Op("GraveYardZombieSound_Func", &GamePlayRelay::GraveYardZombieSound_Func);
}

namespace {

// Looks the controller up afresh at each call. With none registered it logs the relay's path and
// the operation, then returns null, which the callers test, so the call is dropped.
GamePlay* Controller(const GamePlayRelay& relay, const char* op) {
  if (!GamePlay::Instance) rw::Log::Warn("{}: GamePlayRelay.{}: no GamePlay is registered", relay.gameObject().Path(), op);
  return GamePlay::Instance.get();
}

}  // namespace

void GamePlayRelay::TimeScale(bool timeScale) {
  if (GamePlay* game = Controller(*this, "TimeScale")) game->StopGameTime(timeScale);
}

void GamePlayRelay::TapSound() {
  if (GamePlay* game = Controller(*this, "TapSound")) game->TapSound();
}

void GamePlayRelay::GraveYardZombieSound_Func() {
  if (GamePlay* game = Controller(*this, "GraveYardZombieSound_Func")) game->PlayGraveyardAmbience();
}
