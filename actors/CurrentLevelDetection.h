// The level label of the heads-up display: at start, its first child's text shows the level being played.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class CurrentLevelDetection : public rw::Component {
 public:
  RW_FIELDS(CurrentLevelDetection);

  void Start() override;

  // "Level No: 1" for index 0 ... "Level No: 25" for index 24; empty for any other index.
  static std::string LabelFor(int levelIndex);

  // The text of the first child, taken at start.
  rw::Ref<rw::Text> LevelNumber;
};
