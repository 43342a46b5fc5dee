// The gameplay controller's ways out of a level and its pause: restart, next level, the menu, pause and resume.
#include "gameplay/GamePlay.h"

void GamePlay::Restart() {}
void GamePlay::RestartForPausedAndLevelFailed() {}
void GamePlay::NextButtonMain() {}
rw::Routine GamePlay::NextButtonClicked() { co_return; }
void GamePlay::NextLevel() {}
void GamePlay::NextLevelOrMainMenu() {}
void GamePlay::MainMenuButtonHit() {}
void GamePlay::GameplayToMainMenu() {}
rw::Routine GamePlay::MainMenu() { co_return; }
void GamePlay::PauseButtonHit() {}
void GamePlay::AnalyONPauseButton() {}
void GamePlay::ResumeButtonHit() {}
void GamePlay::AnalyticsOnResumeButton() {}
void GamePlay::ControlsDeactivate() {}
rw::Routine GamePlay::ControlsActivate_Delay() { co_return; }
void GamePlay::BackToGameplay() {}
void GamePlay::OnApplicationQuit() {}
