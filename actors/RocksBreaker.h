// A rock brick that drops 1.5 s after the ball touches it and hangs back in its place 5 s after it started falling,
// or at once when the ball respawns.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"
#include "platform/core/Routine.h"

class RocksBreaker : public rw::Component {
 public:
  static constexpr float kDropDelay = 1.5f;
  static constexpr float kRestoreDelay = 5;

  RW_FIELDS(RocksBreaker);
  RW_FIELD(rw::Vec3, startPosition, rw::Vec3(0));

  // The first brick that started in the scene, while it lives.
  static rw::Ref<RocksBreaker> Instance;

  void Start() override;
  void OnCollisionEnter(const rw::Collision& collision) override;

  // Called on the registered brick after each respawn: every brick of the level stands again at once, so the ball
  // never comes back beside the hole its fall opened.
  void ResetRockBricksPositions();

  rw::Routine DropNow();
  rw::Routine RocksBreaker_Co();

 private:
  // Back in its place, hanging, with no drop or restore pending.
  void StandAgain();

  // The bricks that have started: those of the level in play.
  rw::InstanceList<RocksBreaker> started_{this, false};
};
