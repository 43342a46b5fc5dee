// RunRecordPanel: filled each time the panel shows, from the run the records took last.
#include "gameplay/RunRecordPanel.h"

#include "platform/core/Log.h"
#include "services/Records.h"

RW_COMPONENT(RunRecordPanel) {}

std::string RunRecordPanel::RunLine(const RunResult& run) {
  const std::string time = rw::Format("Time {}", RecordTimeText(run.seconds));
  if (!run.previousBestSeconds) return time;
  return rw::Format("{}    Best {}", time, RecordTimeText(*run.previousBestSeconds));
}

void RunRecordPanel::OnEnable() {
  const std::optional<RunResult>& run = Records::LastRun();
  if (RunTimeText) RunTimeText->text = run ? RunLine(*run) : "";
  if (NewBest) NewBest->SetActive(run && run->newBestTime);
}
