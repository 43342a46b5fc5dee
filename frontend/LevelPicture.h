// A level-select button's picture of its level (the level of the button's LevelRecordLabel), shown once the
// level pictures have it; a run without them (headless) shows none.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"
#include "platform/core/Ref.h"
#include "platform/ui/RawImage.h"

class LevelPicture : public rw::Component {
 public:
  LevelPicture() : instances_(this) {}

  RW_FIELDS(LevelPicture);
  RW_FIELD(rw::Ref<rw::RawImage>, Picture);

  void Awake() override;
  // Each frame, since a picture drawn while the page shows arrives late.
  void Update() override;

  // Every one built, shown or not: the menu's level buttons are there.
  static const std::vector<LevelPicture*>& All() { return rw::InstanceList<LevelPicture>::All(); }

 private:
  rw::InstanceList<LevelPicture> instances_;
};
