// RunRecordPanel: filled each time the panel shows, from the run the records took last.
#include "gameplay/RunRecordPanel.h"

#include "platform/core/Log.h"
#include "services/Records.h"

RW_COMPONENT(RunRecordPanel) {}

void RunRecordPanel::OnEnable() {
  const std::optional<RunResult>& run = Records::LastRun();
  if (RunTimeText) RunTimeText->text = run ? rw::Format("Time {}", RecordTimeText(run->seconds)) : "";
  if (NewBest) NewBest->SetActive(run && run->newBestTime);
}
