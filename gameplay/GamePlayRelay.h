// The gameplay controller's operations for content inside a level: a level cannot name the scene's controller by
// its path (tools and tests build a level on its own), so its buttons and events call this relay, which reaches
// the controller through GamePlay::Instance as every level actor does.
#pragma once

#include "platform/core/Component.h"

class GamePlayRelay : public rw::Component {
 public:
  // GamePlay::TimeScale: true stops the game, false sets it running.
  void TimeScale(bool timeScale);
  // GamePlay::TapSound: the button click.
  void TapSound();
  // GamePlay::GraveYardZombieSound_Func: the graveyard's ambience loop, started by a level that wants it.
  void GraveYardZombieSound_Func();
};
