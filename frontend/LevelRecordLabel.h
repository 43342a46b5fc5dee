// A level-select button's record: the level's best time under its number and a mark once it has been finished.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class LevelRecordLabel : public rw::Component {
 public:
  RW_FIELDS(LevelRecordLabel);
  RW_FIELD(int, level, 1);  // 1 to 25
  RW_FIELD(rw::Ref<rw::Text>, BestText);
  RW_FIELD(rw::Ref<rw::GameObject>, DoneMark);

  void OnEnable() override;
};
