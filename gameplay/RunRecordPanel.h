// The completion panel's lines about the run: its time beside the level's best before it, "New best!" when it beat
// that record, the medal its time won with the time the next one asks for, and the gems it picked up.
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
  RW_FIELD(rw::Ref<rw::Text>, MedalText);
  RW_FIELD(rw::Ref<rw::Text>, GemsLine);

  void OnEnable() override;

  // "Time 0:42.37", and "    Best 0:45.00" after it once the level had a best time before this run.
  static std::string RunLine(const RunResult& run);
  // "Gold medal", "Silver medal · Gold at 0:40.00", "No medal · Bronze at 1:05.00"; empty on a level without medals.
  static std::string MedalLine(const RunResult& run);
};
