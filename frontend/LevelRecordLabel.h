// A level-select button's record: the level's best time under its number, a mark once it has been finished, and
// beside the time the best medal won there and the gems brought to its finish.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class LevelRecordLabel : public rw::Component {
 public:
  RW_FIELDS(LevelRecordLabel);
  RW_FIELD(int, level, 1);  // 1 to 25
  RW_FIELD(rw::Ref<rw::Text>, BestText);
  RW_FIELD(rw::Ref<rw::GameObject>, DoneMark);
  // A disc in the medal's colour with its initial on it, shown once a medal has been won.
  RW_FIELD(rw::Ref<rw::Image>, MedalMark);
  RW_FIELD(rw::Ref<rw::Text>, MedalLetter);
  // "2/3".
  RW_FIELD(rw::Ref<rw::Text>, GemsText);

  void OnEnable() override;
};
