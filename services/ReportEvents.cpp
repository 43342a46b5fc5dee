// Analytics reports as bindable handlers.
#include "services/ReportEvents.h"

#include <string>

#include "platform/core/Registry.h"

// Forwards button presses and level events from bound controls to AnalyticsReporter. LevelClicked
// stores the chosen level in levelNo, and the gameplay handlers send that stored value through
// ReportLevel, so the choice has to reach the same component before they run. PlayClicked reports
// from the main menu and needs no level.
RW_COMPONENT(ReportEvents) {
  t.Op("PlayClicked", &ReportEvents::PlayClicked);
  t.Op("LevelClicked", &ReportEvents::LevelClicked);
  t.Op("PauseClicked", &ReportEvents::PauseClicked);
  t.Op("ResumeClicked", &ReportEvents::ResumeClicked);
  t.Op("Levelfailed", &ReportEvents::Levelfailed);
  t.Op("LevelCleared", &ReportEvents::LevelCleared);
  t.Op("GameplayStarted", &ReportEvents::GameplayStarted);
  t.Op("GameQuited", &ReportEvents::GameQuited);
}

void ReportEvents::PlayClicked() {
  AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked);
}

void ReportEvents::LevelClicked(int levelNoSelected) {
  // Stored before reporting, so this report and the later gameplay ones carry the same number.
  levelNo = levelNoSelected;
  AnalyticsReporter::EventReport(analyticsScenes::LevelsSelection, analyticsGameEvents::LevelsSelected,
                                 std::to_string(levelNo));
}

void ReportEvents::PauseClicked() { ReportLevel(analyticsGameEvents::PauseClicked); }
void ReportEvents::ResumeClicked() { ReportLevel(analyticsGameEvents::ResumedFromPause); }
void ReportEvents::Levelfailed() { ReportLevel(analyticsGameEvents::LevelFailed); }
void ReportEvents::LevelCleared() { ReportLevel(analyticsGameEvents::LevelCompleted); }
void ReportEvents::GameplayStarted() { ReportLevel(analyticsGameEvents::GamePlayStartWithLevel); }
void ReportEvents::GameQuited() { ReportLevel(analyticsGameEvents::QuitedGame); }

// Reads levelNo at the moment of sending: after LevelClicked(7), LevelCleared reports
// LevelCompleted with "7". Until a level is set, the field's default of 0 is sent.
void ReportEvents::ReportLevel(analyticsGameEvents event) const {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, event, std::to_string(levelNo));
}
