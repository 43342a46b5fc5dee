// Silences the game while its object is shown: every source that follows the listener volume goes quiet.
#pragma once

#include "platform/core/Component.h"

class TimerSoundStopper : public rw::Component {
 public:
  // The volume stays at 0 after the object is hidden; the gameplay controller's sound-on step brings it back.
  void Update() override;
};
