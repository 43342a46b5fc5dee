// The tutorial's steps. Time is stopped by the scene while a panel wants the player's full attention; the steps
// only ever set it running.
#include "actors/TutorialScripts.h"

#include "actors/LevelHost.h"
#include "platform/core/Log.h"

RW_COMPONENT(TutorialScripts) {
  t.Op("SteeringEnd", &TutorialScripts::SteeringEnd);
  t.Op("AccelerationTutorial", &TutorialScripts::AccelerationTutorial);
  t.Op("HandBrakeTutorial", &TutorialScripts::HandBrakeTutorial);
}

void TutorialScripts::Show(const rw::Ref<rw::GameObject>& panel, bool shown) const {
  if (!panel) {
    rw::Log::Warn("{}: TutorialScripts '{}' is not set", gameObject().Path(), rw::FieldName(*this, panel));
    return;
  }
  panel->SetActive(shown);
}

void TutorialScripts::RunGame() const {
  LevelHost* host = LevelHost::Current();
  if (host == nullptr) {
    rw::Log::Warn("{}: TutorialScripts found no GamePlay to set the game running", gameObject().Path());
    return;
  }
  host->TutorialCardRead();
}

void TutorialScripts::SteeringEnd() {
  if (!isOneTime) return;
  isOneTime = false;
  Show(Controls, false);
  RunGame();
  Show(StartEngine, true);
}

void TutorialScripts::AccelerationTutorial() {
  if (!isSecondTime) return;
  isSecondTime = false;
  Show(Acceleration, false);
  Show(Brake, true);
  Show(HandBrake, true);
}

void TutorialScripts::HandBrakeTutorial() {
  if (!isThirdTime) return;
  isThirdTime = false;
  Show(Brake, false);
  RunGame();
  Show(HandBrake, true);
  Show(GearSwitching, true);
  Show(Gear, true);
  Show(PauseButton, true);
}
