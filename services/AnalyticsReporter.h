// What the game reports to analytics: the scenes, game events and ad events, and the one reporter they go through.
#pragma once

#include <string>

// The numbers are fixed; what reaches the backend is always the name.
enum class analyticsScenes {
  BallSelection = 0,
  MainMenu = 1,
  LevelsSelection = 2,
  GamePlay = 3,
};

enum class analyticsGameEvents {
  GameQuitFromMainMenu = 0,
  GameQuitFromBallSelection = 1,
  BallSelectedForGameplay = 2,
  CurrentLevel = 6,
  MainMenuToGamePlay = 7,
  LastLevel = 8,
  PlayButtonClicked = 9,
  LevelsSelected = 10,
  CarSelected = 11,
  ModeSelected = 12,
  LevelFailed = 13,
  LevelCompleted = 14,
  PauseClicked = 15,
  ResumedFromPause = 16,
  LevelRestarted = 17,
  NextLevelClicked = 18,
  MovedToMainMenuFromGameplay = 19,
  QuitedGame = 20,
  GamePlayStartWithLevel = 21,
  LevelSelectionStart = 22,
  Rateus = 23,
};

enum class analyticsAdsEvents {
  Banner = 0,
  Interstitial = 1,
  RewardedAdShown = 2,
  RewardGiven = 3,
  RewardFail = 4,
};

const char* NameOf(analyticsScenes scene);
const char* NameOf(analyticsGameEvents event);
const char* NameOf(analyticsAdsEvents event);

// Each report is one custom event named after the scene, with one entry keyed by the event's name, flushed at once.
class AnalyticsReporter {
 public:
  // Writes "Initialize on Startup" or "Not Initialize on Startup" first.
  static void EventReport(analyticsScenes scene, analyticsGameEvents eventType, const std::string& parametersRequired);
  // Sends "None" as the value; writes the start-up line first.
  static void EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType);
  // Sends "None" as the value; writes no line.
  static void EventReport(analyticsScenes scene, analyticsGameEvents eventType);

 private:
  static void LogStartupFlag();
  static void Send(const char* scene, const char* event, const std::string& value);
};
