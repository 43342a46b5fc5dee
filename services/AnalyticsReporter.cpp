// The one reporter all analytics go through.
#include "services/AnalyticsReporter.h"

#include "platform/core/Log.h"
#include "platform/services/Analytics.h"

namespace {
// Turns a scene and an event into their names and sends them as one custom event holding a single
// name and value pair. The NameOf overloads do the translation, and Send is the one place that
// reaches the analytics backend. Nothing is kept between calls, so reports do not depend on each
// other or on their order.
constexpr const char* kNone = "None";
constexpr const char* kUnknown = "Unknown";
}  // namespace

// The switch has no default, so a compiler that warns on unhandled enumerators points out a newly
// added scene. The return after it is reached only by a value matching no case, such as a number
// cast to the enum.
const char* NameOf(analyticsScenes scene) {
  switch (scene) {
    case analyticsScenes::BallSelection: return "BallSelection";
    case analyticsScenes::MainMenu: return "MainMenu";
    case analyticsScenes::LevelsSelection: return "LevelsSelection";
    case analyticsScenes::GamePlay: return "GamePlay";
  }
  return kUnknown;
}

const char* NameOf(analyticsGameEvents event) {
  using E = analyticsGameEvents;
  switch (event) {
    case E::GameQuitFromMainMenu: return "GameQuitFromMainMenu";
    case E::GameQuitFromBallSelection: return "GameQuitFromBallSelection";
    case E::BallSelectedForGameplay: return "BallSelectedForGameplay";
    case E::CurrentLevel: return "CurrentLevel";
    case E::MainMenuToGamePlay: return "MainMenuToGamePlay";
    case E::LastLevel: return "LastLevel";
    case E::PlayButtonClicked: return "PlayButtonClicked";
    case E::LevelsSelected: return "LevelsSelected";
    case E::CarSelected: return "CarSelected";
    case E::ModeSelected: return "ModeSelected";
    case E::LevelFailed: return "LevelFailed";
    case E::LevelCompleted: return "LevelCompleted";
    case E::PauseClicked: return "PauseClicked";
    case E::ResumedFromPause: return "ResumedFromPause";
    case E::LevelRestarted: return "LevelRestarted";
    case E::NextLevelClicked: return "NextLevelClicked";
    case E::MovedToMainMenuFromGameplay: return "MovedToMainMenuFromGameplay";
    case E::QuitedGame: return "QuitedGame";
    case E::GamePlayStartWithLevel: return "GamePlayStartWithLevel";
    case E::LevelSelectionStart: return "LevelSelectionStart";
    case E::Rateus: return "Rateus";
  }
  return kUnknown;
}

const char* NameOf(analyticsAdsEvents event) {
  switch (event) {
    case analyticsAdsEvents::Banner: return "Banner";
    case analyticsAdsEvents::Interstitial: return "Interstitial";
    case analyticsAdsEvents::RewardedAdShown: return "RewardedAdShown";
    case analyticsAdsEvents::RewardGiven: return "RewardGiven";
    case analyticsAdsEvents::RewardFail: return "RewardFail";
  }
  return kUnknown;
}

// The value goes out as given: an empty string stays empty and is not turned into "None". For
// example GamePlay, LevelCompleted and "3" send the event "GamePlay" with the entry
// "LevelCompleted" set to "3".
void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                                    const std::string& parametersRequired) {
  LogStartupFlag();
  Send(NameOf(scene), NameOf(eventType), parametersRequired);
}

void AnalyticsReporter::EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType) {
  LogStartupFlag();
  Send(NameOf(scene), NameOf(eventType), kNone);
}

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType) {
  Send(NameOf(scene), NameOf(eventType), kNone);
}

// Asks for the flag anew on every call and only logs it; the answer does not decide whether the
// report is sent.
void AnalyticsReporter::LogStartupFlag() {
  rw::Log::Info(rw::Analytics::InitializeOnStartup() ? "Initialize on Startup" : "Not Initialize on Startup");
}

// The scene becomes the event's name and the game or ad event its key, so swapping the two
// arguments would still compile but file the report under the wrong name.
void AnalyticsReporter::Send(const char* scene, const char* event, const std::string& value) {
  rw::Analytics::CustomEvent(scene, {{event, value}});
  rw::Analytics::Flush();
}
