// The level select's unlocking: every level button of the menu takes taps from the first run on.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class LevelSelection : public rw::Component {
 public:
  RW_FIELDS(LevelSelection);
  // Objects carrying the level buttons.
  RW_FIELD(std::vector<rw::Ref<rw::Button>>, AllLevelsButton);

  // The live component of the menu scene, registered as it is created.
  static rw::Ref<LevelSelection> Instance;

  void Awake() override;
  void Start() override;
};
