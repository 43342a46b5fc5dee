// The ways out of a level and its pause: restart, next level, the menu, a load that failed, pause and resume.
#include "actors/BallsInPlay.h"
#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputBindings.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/PlayerPrefs.h"
#include "services/AnalyticsReporter.h"
#include "services/GamePrefs.h"
#include "services/GameScenes.h"
#include "services/PrefKeys.h"

namespace {

constexpr const char* kMenuScene = "MainMenu";
constexpr double kLoadingSeconds = 2;
constexpr double kControlsHiddenSeconds = 1;

void ReportWithLevel(analyticsGameEvents event) {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, event, GamePrefs::LevelNumberText());
}

}  // namespace

// ---- restart ----

void GamePlay::Restart() {
  ReportWithLevel(analyticsGameEvents::LevelRestarted);
  audio_.ClickIfSoundOn();
  // Only the first tap before the reload marks the replay; a second would move the level on by one more.
  if (rw::PlayerPrefs::GetInt(PrefKeys::kRestartButtonClicked) == 0) {
    StoreNextLevel();
    rw::PlayerPrefs::SetInt(PrefKeys::kRestartButtonClicked, 1);
  }
  GameScenes::Reload();
}

void GamePlay::RestartForPausedAndLevelFailed() { GameScenes::Reload(); }

// ---- next level ----

void GamePlay::NextButtonMain() { StartRoutine(NextButtonClicked()); }

rw::Routine GamePlay::NextButtonClicked() {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::NextLevelClicked);
  SettingTimeScale(1);
  ShowLoadingScreen();
  // Real time: nothing that stops game time behind the loading screen may hold the load back.
  co_await rw::WaitRealSeconds{kLoadingSeconds};
  NextLevel();
  StoreNextLevel();
}

void GamePlay::NextLevel() {
  rules_.AlsoAwaitPanel(LevelRules::Result::Completion);
  StartRoutine(ShowResultAfterDelay());
  rw::Time::SetTimeScale(1);
  ReportWithLevel(analyticsGameEvents::NextLevelClicked);
  // Takes effect at the end of the frame, after StoreNextLevel has stored the level it loads.
  GameScenes::Reload();
}

void GamePlay::StoreNextLevel() { rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, SaturatingAdd(levelIndex, 1)); }

// ---- back to the menu ----

void GamePlay::MainMenuButtonHit() {
  audio_.ClickIfSoundOn();
  panels_.ShowLoadingImage();
  internetAtExit_ = rw::DeviceServices::IsInternetReachable();
  StoreNextLevel();
  LeaveForMainMenu();
}

void GamePlay::GameplayToMainMenu() {
  ReportWithLevel(analyticsGameEvents::MovedToMainMenuFromGameplay);
  audio_.ClickIfSoundOn();
  panels_.ShowLoadingImage();
  internetAtExit_ = rw::DeviceServices::IsInternetReachable();
  LeaveForMainMenu();
}

void GamePlay::LeaveForMainMenu() {
  rw::Time::SetTimeScale(1);
  ShowLoadingScreen();
  StartRoutine(MainMenu());
}

rw::Routine GamePlay::MainMenu() {
  co_await rw::WaitRealSeconds{kLoadingSeconds};
  if (internetAtExit_) co_await rw::WaitRealSeconds{kLoadingSeconds};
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
  panels_.ShowLoadingScreen();
  StopPlay();
}

void GamePlay::StopPlay() {
  if (!rules_.Leave()) return;
  rw::Input::ReleaseHeld();
  if (TimerGame* countdown = TimerGame::Instance.get()) {
    countdown->StopAllRoutines();
    countdown->SetEnabled(false);
  }
  // Every ball in play (a respawned one too) leaves the level, so no fall can cost a life meanwhile.
  while (rw::GameObject* ball = rw::FindWithTag(kPlayerTag)) ball->SetActive(false);
}

// ---- pause and resume ----

void GamePlay::PauseButtonHit() {
  audio_.MuteMusic();
  rw::Input::ReleaseHeld();
}

void GamePlay::ReportPause() { ReportWithLevel(analyticsGameEvents::PauseClicked); }

void GamePlay::ResumeButtonHit() {
  switch (GamePrefs::ReadSetting(PrefKeys::kSound)) {
    case SettingState::On: audio_.Play(clickSound); break;
    case SettingState::Off: audio_.SoundOff(); break;
    case SettingState::Other: break;
  }
  audio_.ApplySettings();
}

void GamePlay::ReportResume() { ReportWithLevel(analyticsGameEvents::ResumedFromPause); }

// ---- the on-screen controls ----

void GamePlay::HideTouchControlsForAWhile() {
  hud_.ShowTouchControls(false);
  rw::Input::ReleaseHeld();
  StartRoutine(ShowTouchControlsLater());
}

rw::Routine GamePlay::ShowTouchControlsLater() {
  co_await rw::WaitRealSeconds{kControlsHiddenSeconds};
  // A pause outlasting the second keeps them hidden until play goes on.
  while (panels_.pauseShown()) co_await rw::NextFrame{};
  if (!rules_.IsPlaying()) co_return;
  hud_.ShowTouchControls(true);
}

void GamePlay::BackToGameplay() { rw::AudioListener::SetVolume(1); }

void GamePlay::OnApplicationQuit() {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::QuitedGame);
}
