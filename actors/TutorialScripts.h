// The first level's tutorial: three steps, each run once per load by the panels' buttons, that hide the panel
// just read, show the next ones and, for the first and the last, set the game running again.
#pragma once

#include "platform/core/Component.h"

class TutorialScripts : public rw::Component {
 public:
  RW_FIELDS(TutorialScripts);
  // The panels, and the pause hint revealed at the end.
  RW_FIELD(rw::Ref<rw::GameObject>, Controls);
  RW_FIELD(rw::Ref<rw::GameObject>, StartEngine);
  RW_FIELD(rw::Ref<rw::GameObject>, Acceleration);
  RW_FIELD(rw::Ref<rw::GameObject>, Brake);
  RW_FIELD(rw::Ref<rw::GameObject>, HandBrake);
  RW_FIELD(rw::Ref<rw::GameObject>, GearSwitching);
  RW_FIELD(rw::Ref<rw::GameObject>, Gear);
  RW_FIELD(rw::Ref<rw::GameObject>, PauseButton);
  // The first, second and third step have not run yet.
  RW_FIELD(bool, isOneTime, true);
  RW_FIELD(bool, isSecondTime, true);
  RW_FIELD(bool, isThirdTime, true);

  void SteeringEnd();
  void AccelerationTutorial();
  void HandBrakeTutorial();

 private:
  void Show(const rw::Ref<rw::GameObject>& panel, bool shown) const;
  void RunGame() const;
};
