// A settings toggle that shows the stored state of its setting: of its two states (each an object with its own
// button and picture) only the one matching "Sound", "Music" or "Vibrate" is up, so a tap, a pointer or the keyboard
// focus only ever reaches the visible one.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class SettingSwitch : public rw::Component {
 public:
  RW_FIELDS(SettingSwitch);
  // "Sound", "Music" or "Vibrate".
  RW_FIELD(std::string, key);
  // Up while the setting is on (its button switches it off), and while it is off.
  RW_FIELD(rw::Ref<rw::GameObject>, onState);
  RW_FIELD(rw::Ref<rw::GameObject>, offState);

  void Awake() override;
  // A stored value other than on or off leaves both states as they are.
  void Update() override;
};
