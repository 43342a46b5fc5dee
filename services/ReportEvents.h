// Analytics reports as handlers that a scene's controls can be bound to, each sending this component's level.
#pragma once

#include "platform/core/Component.h"
#include "services/AnalyticsReporter.h"

class ReportEvents : public rw::Component {
 public:
  RW_FIELDS(ReportEvents);
  // The level number the handlers send; LevelClicked overwrites it.
  RW_FIELD(int, levelNo, 0);

  void PlayClicked();
  void LevelClicked(int levelNoSelected);
  void PauseClicked();
  void ResumeClicked();
  void Levelfailed();
  void LevelCleared();
  void GameplayStarted();
  void GameQuited();

 private:
  void ReportLevel(analyticsGameEvents event) const;
};
