// The completion panel's lines about the run: its time beside the level's best before it, and "New best!" when it
// beat that record.
#pragma once

#include "platform/core/Component.h"
#include <string>

#include "platform/ui/Text.h"
#include "services/Records.h"

class RunRecordPanel : public rw::Component {
 public:
  RW_FIELDS(RunRecordPanel);
  RW_FIELD(rw::Ref<rw::Text>, RunTimeText);
  RW_FIELD(rw::Ref<rw::GameObject>, NewBest);

  void OnEnable() override;

  // "Time 0:42.37", and "    Best 0:45.00" after it once the level had a best time before this run.
  static std::string RunLine(const RunResult& run);
};
