// The level's outcome: the finish's cut-scene, completion and failure, the delay before their panels, the coin
// award, and the last level's own panel.
#include <string>

#include "actors/LevelRoot.h"
#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "gameplay/RunRecording.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/Rating.h"
#include "services/AnalyticsReporter.h"
#include "services/Catalogue.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"
#include "services/Records.h"

namespace {

using Result = LevelRules::Result;

constexpr double kCutSceneSeconds = 3;
constexpr double kResultDelaySeconds = 2;
constexpr int kLevelCoins = 100;
constexpr int kVibrationMilliseconds = 300;
constexpr int kFinalLevelIndex = Catalogue::kLevelCount - 1;

void VibrateIfOn() {
  if (GamePrefs::IsOn(PrefKeys::kVibrate)) rw::DeviceServices::Vibrate(kVibrationMilliseconds);
}

}  // namespace

std::optional<MedalTimes> GamePlay::MedalTimesInPlay() const {
  if (levelIndex < 0 || levelIndex >= static_cast<int>(levels.size()) || !levels[levelIndex]) return std::nullopt;
  const LevelRoot* root = levels[levelIndex]->GetComponent<LevelRoot>();
  return root != nullptr ? root->medalTimes : std::nullopt;
}

bool GamePlay::Decide(Result result, const char* call) {
  if (rules_.Decide(result)) return true;
  rw::Log::Info("GamePlay: {} ignored; this attempt has already ended", call);
  return false;
}

// ---- completion ----

void GamePlay::LevelComplete_CutScene() {
  if (!Decide(Result::Completion, "LevelComplete_CutScene")) return;
  // The run's time stops as the ball enters the finish, not when the panel comes.
  if (const TimerGame* countdown = TimerGame::Instance.get()) {
    RunRecording::RunFinished(Records::Submit(levelIndex + 1, countdown->SecondsUsed(), rules_.livesLost(),
                                              rules_.gems(), MedalTimesInPlay()));
  }
  panels_.ShowCutScene(true);
  hud_.HideForCutScene();
  StartRoutine(CompleteAfterCutScene());
}

rw::Routine GamePlay::CompleteAfterCutScene() {
  co_await rw::WaitSeconds{kCutSceneSeconds};
  LevelCompleteAction();
}

void GamePlay::LevelCompleteAction() {
  // Reached from the cut-scene, which decided the result already; called on its own it decides it here.
  if (rules_.result() != Result::Completion && !Decide(Result::Completion, "LevelCompleteAction")) return;
  rw::Log::Info("How Much Time Level Complete");
  audio_.HoldListenerPauseForResult();
  rules_.AwaitPanel(Result::Completion);
  StartRoutine(ShowResultAfterDelay());
}

// ---- failure ----

void GamePlay::LevelFailedAction() {
  if (!Decide(Result::Failure, "LevelFailedAction")) return;
  const bool timeRanOut = TimerGame::Instance && TimerGame::Instance->LevelFailedCheck;
  panels_.ShowFailureReason(timeRanOut);
  hud_.ShowTouchControls(false);
  // Extra lives no longer count for this attempt, and nothing held steers the ball any more.
  hud_.ShowExtraLivesOffer(false);
  rw::Input::ReleaseHeld();
  rules_.AwaitPanel(Result::Failure);
  rw::Log::Info("Level Failed Called By Function");
  StartRoutine(ShowResultAfterDelay());
}

// ---- the delay to the result panel ----

rw::Routine GamePlay::ShowResultAfterDelay() {
  ControlsActive(false);
  audio_.MuteWarning(true);
  co_await rw::WaitSeconds{kResultDelaySeconds};
  panels_.ShowCutScene(false);
  panels_.ShowResultCamera(true);
  audio_.RestoreListenerPause();
  if (rules_.PanelAwaited(Result::Failure)) ShowFailurePanel();
  if (rules_.PanelAwaited(Result::Completion)) ShowCompletionPanel();
}

void GamePlay::ShowFailurePanel() {
  rw::Log::Info("Level Failed Called From Gameplay Script");
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed,
                                 GamePrefs::LevelNumberText());
  audio_.PauseListener(true);
  SetShown(TimerUI, false);
  rw::Time::SetTimeScale(0);
  rules_.PanelShown(Result::Failure);
  audio_.PlayFailureJingle();
  VibrateIfOn();
  // A late checkpoint could have brought the extra-lives offer back during the delay.
  hud_.ShowExtraLivesOffer(false);
  panels_.ShowFailure(true);
  // Nothing held before the panel acts after a continue.
  rw::Input::ReleaseHeld();
}

void GamePlay::ShowCompletionPanel() {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                 GamePrefs::LevelNumberText());
  audio_.PauseListener(true);
  SetShown(TimerUI, false);
  rw::Rating::CountCustomEvent();
  rw::Rating::RequestShow();
  audio_.PlayCompletionJingle();
  VibrateIfOn();
  rw::Time::SetTimeScale(0);
  panels_.ShowCompletion(true);
  rules_.PanelShown(Result::Completion);
  // Stored at once, so a quit during the count loses nothing; the balance on screen follows the count.
  auto held = std::make_unique<ShownCoins::Hold>(kLevelCoins);
  GamePrefs::AddCoins(kLevelCoins);
  StartRoutine(panels_.CountCoins(LevelCompleteCoinsText, kLevelCoins, true, std::move(held)));
  rw::Input::ReleaseHeld();
}

// ---- the final level ----

void GamePlay::DressLastLevel() {
  if (levelIndex == kFinalLevelIndex) panels_.DressForLastLevel();
}
