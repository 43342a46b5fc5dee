// The completion panel's line about the run: its time, and "New best!" when it beat the level's record.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class RunRecordPanel : public rw::Component {
 public:
  RW_FIELDS(RunRecordPanel);
  RW_FIELD(rw::Ref<rw::Text>, RunTimeText);
  RW_FIELD(rw::Ref<rw::GameObject>, NewBest);

  void OnEnable() override;
};
