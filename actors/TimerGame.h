// The level countdown: counts the time left down in game time, shows it as mm:ss, warns once at ten seconds and
// fails the level when it runs out.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

class TimerGame : public rw::Component {
 public:
  RW_FIELDS(TimerGame);
  RW_FIELD(float, currentTimeLeft, 150);  // seconds; each level's countdown sets its own start value
  RW_FIELD(bool, isOneTime, true);        // the ten-second warning is still to be given
  RW_FIELD(rw::Ref<rw::Text>, TimeValue);
  RW_FIELD(bool, LevelFailedCheck, false);  // the time ran out and the failure was reported

  // The first countdown that started in the scene, while it lives.
  static rw::Ref<TimerGame> Instance;

  void Start() override;
  void Update() override;

  rw::Routine Timer_Co();
};
