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

std::string RunRecordPanel::MedalLine(const RunResult& run) {
  if (run.medal == Medal::None && run.nextMedal == Medal::None) return "";
  // With no medal won there must be a next one here, so "No medal" is always followed by the time
  // to beat.
  const std::string won = run.medal == Medal::None ? "No medal" : rw::Format("{} medal", MedalName(run.medal));
  // Without a next medal, nextMedalSeconds is not read.
  if (run.nextMedal == Medal::None) return won;
  return rw::Format("{} \u00b7 {} at {}", won, MedalName(run.nextMedal), RecordTimeText(run.nextMedalSeconds));
}

// Every wired piece is written even when there is no last run, with blank texts, NewBest hidden
// and the colour for None, so nothing from an earlier showing remains. Each is checked on its own,
// so one left unset does not stop the others.
void RunRecordPanel::OnEnable() {
  const std::optional<RunResult>& run = Records::LastRun();
  if (RunTimeText) RunTimeText->text = run ? RunLine(*run) : "";
  if (NewBest) NewBest->SetActive(run && run->newBestTime);
  if (MedalText) {
    MedalText->text = run ? MedalLine(*run) : "";
    MedalText->color = MedalColour(run ? run->medal : Medal::None);
  }
  if (GemsLine) GemsLine->text = run ? GemsText(run->gems) : "";
}
