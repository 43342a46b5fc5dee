// The gameplay controller's ways out of a level and its pause: restart, next level, the menu, pause and resume.
#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/UiQuery.h"
#include "services/AnalyticsReporter.h"
#include "services/GamePrefs.h"
#include "services/GameScenes.h"
#include "services/PrefKeys.h"

namespace {

constexpr const char* kMenuScene = "MainMenu";
constexpr double kLoadingSeconds = 2;
constexpr double kControlsHiddenSeconds = 1;
constexpr const char* kResumeOperation = "ResumeButtonHit";

void StoreNextLevel(int currentLevelIndex) {
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, SaturatingAdd(currentLevelIndex, 1));
}

void ReportWithLevel(analyticsGameEvents event) {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, event, GamePrefs::LevelNumberText());
}

}  // namespace

// ---- restart ----

void GamePlay::Restart() {
  ReportWithLevel(analyticsGameEvents::LevelRestarted);
  if (GamePrefs::IsOn(PrefKeys::kSound)) PlaySource(ButtonHitSound);
  // Only the first tap before the reload marks the replay; a second would move the level on by one more.
  if (rw::PlayerPrefs::GetInt(PrefKeys::kRestartButtonClicked) == 0) {
    StoreNextLevel(currentLevelIndex);
    rw::PlayerPrefs::SetInt(PrefKeys::kRestartButtonClicked, 1);
  }
  ReloadLevel();
}

void GamePlay::RestartForPausedAndLevelFailed() { ReloadLevel(); }

void GamePlay::ReloadLevel() { GameScenes::Reload(); }

// ---- next level ----

void GamePlay::NextButtonMain() { StartRoutine(NextButtonClicked()); }

rw::Routine GamePlay::NextButtonClicked() {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::NextLevelClicked);
  SettingTimeScale(1);
  ShowLoadingScreen();
  // Real time: nothing that stops game time behind the loading screen may hold the load back.
  co_await rw::WaitRealSeconds{kLoadingSeconds};
  NextLevel();
  NextLevelOrMainMenu();
}

void GamePlay::NextLevel() {
  isComplete = true;
  StartRoutine(TimeDelay());
  rw::Time::SetTimeScale(1);
  ReportWithLevel(analyticsGameEvents::NextLevelClicked);
  // Takes effect at the end of the frame, after NextLevelOrMainMenu has stored the level it loads.
  GameScenes::Reload();
}

void GamePlay::NextLevelOrMainMenu() { StoreNextLevel(currentLevelIndex); }

// ---- back to the menu ----

void GamePlay::MainMenuButtonHit() {
  if (GamePrefs::IsOn(PrefKeys::kSound)) PlaySource(ButtonHitSound);
  SetShown(LoadingImage, true);
  isInternetAvailable = rw::DeviceServices::IsInternetReachable();
  StoreNextLevel(currentLevelIndex);
  LeaveForMainMenu();
}

void GamePlay::GameplayToMainMenu() {
  ReportWithLevel(analyticsGameEvents::MovedToMainMenuFromGameplay);
  if (GamePrefs::IsOn(PrefKeys::kSound)) PlaySource(ButtonHitSound);
  SetShown(LoadingImage, true);
  isInternetAvailable = rw::DeviceServices::IsInternetReachable();
  LeaveForMainMenu();
}

void GamePlay::LeaveForMainMenu() {
  rw::Time::SetTimeScale(1);
  ShowLoadingScreen();
  StartRoutine(MainMenu());
}

rw::Routine GamePlay::MainMenu() {
  co_await rw::WaitRealSeconds{kLoadingSeconds};
  if (isInternetAvailable) co_await rw::WaitRealSeconds{kLoadingSeconds};
  GameScenes::Load(kMenuScene);
}

// ---- a load that failed ----

// Behind the loading screen nothing here can be played any more, so the way out is the menu, which tells the player
// why they are there. A menu that cannot be loaded either leaves nowhere to go: the run ends with its error.
void GamePlay::OnSceneLoadFailed(const std::string& scene) {
  if (scene == kMenuScene) {
    rw::Log::Error("GamePlay: the menu could not be loaded; the run ends");
    rw::Engine::Get().RequestQuit(1);
    return;
  }
  rw::Log::Warn("GamePlay: '{}' could not be loaded; back to the menu", scene);
  GameScenes::NoteFailedLoad(scene);
  GameScenes::Load(kMenuScene);
}

// ---- the loading screen ----

void GamePlay::ShowLoadingScreen() {
  SetShown(LoadingScreenPanel, true);
  SetShown(PausePanel, false);
  SetShown(LevelComplete, false);
  StopPlay();
}

void GamePlay::StopPlay() {
  if (leaving_) return;
  leaving_ = true;
  rw::Input::ReleaseHeld();
  if (TimerGame* countdown = TimerGame::Instance.get()) {
    countdown->StopAllRoutines();
    countdown->SetEnabled(false);
  }
  // Every ball in play (a respawned one too) leaves the level, so no fall can cost a life meanwhile.
  while (rw::GameObject* ball = rw::FindWithTag("Player")) ball->SetActive(false);
}

// ---- pause and resume ----

void GamePlay::PauseButtonHit() {
  if (auto* music = Source(GamePlaySound)) music->mute = true;
  rw::Input::ReleaseHeld();
}

void GamePlay::AnalyONPauseButton() { ReportWithLevel(analyticsGameEvents::PauseClicked); }

void GamePlay::ResumeButtonHit() {
  switch (GamePrefs::ReadSetting(PrefKeys::kSound)) {
    case SettingState::On: PlaySource(ButtonHitSound); break;
    case SettingState::Off: SoundOff(); break;
    case SettingState::Other: break;
  }
  CheckAllSoundsWorking();
}

void GamePlay::AnalyticsOnResumeButton() { ReportWithLevel(analyticsGameEvents::ResumedFromPause); }

void GamePlay::ResumeOnBackKey() {
  if (!rw::Input::GetButtonDown(rw::InputBindings::kBack) || !PausePanel || !PausePanel->activeInHierarchy()) return;
  // As a player would: the panel's own resume button, with every handler it carries.
  if (rw::Button* resume = rw::FindButtonFor(gameObject().scene(), kResumeOperation, nullptr)) resume->Click();
}

// ---- the on-screen controls ----

void GamePlay::ControlsDeactivate() {
  SetShown(RccCanvas, false);
  rw::Input::ReleaseHeld();
  StartRoutine(ControlsActivate_Delay());
}

rw::Routine GamePlay::ControlsActivate_Delay() {
  co_await rw::WaitRealSeconds{kControlsHiddenSeconds};
  // A pause outlasting the second keeps them hidden until play goes on.
  while (PausePanel && PausePanel->activeInHierarchy()) co_await rw::NextFrame{};
  if (!IsPlaying()) co_return;
  SetShown(RccCanvas, true);
}

void GamePlay::BackToGameplay() { rw::AudioListener::SetVolume(1); }

void GamePlay::OnApplicationQuit() {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::QuitedGame);
}
