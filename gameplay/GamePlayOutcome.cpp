// The gameplay controller's level outcome: completion and failure, the coin award and its count-up, the last level.
#include <cstdlib>
#include <string>

#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "gameplay/RunRecording.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/Rating.h"
#include "services/AnalyticsReporter.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"
#include "services/Records.h"

namespace {

constexpr double kCutSceneSeconds = 3;
constexpr double kResultDelaySeconds = 2;
constexpr int kLevelCoins = 100;
constexpr int kVibrationMilliseconds = 300;
constexpr double kCountUpFirstWait = 0.1;
// Amounts up to this are shown at once, without counting.
constexpr int kLargestShownAtOnce = 50;
constexpr float kCountUpStepFraction = 0.02f;
constexpr int kFinalLevelIndex = GamePlay::kLevelCount - 1;

// At least two digits, groups of three split by a comma: 0 "00", 7 "07", 1234 "1,234".
std::string CoinDigits(int amount) {
  std::string digits = std::to_string(std::llabs(static_cast<long long>(amount)));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return amount < 0 ? "-" + digits : digits;
}

// Heard over the global pause and volume that the result panels set.
void PlayResultJingle(rw::AudioSource* jingle) {
  if (jingle == nullptr) return;
  jingle->ignoreListenerPause = true;
  jingle->ignoreListenerVolume = true;
  jingle->Play();
}

void VibrateIfOn() {
  if (GamePrefs::IsOn(PrefKeys::kVibrate)) rw::DeviceServices::Vibrate(kVibrationMilliseconds);
}

}  // namespace

// ---- the attempt's one result ----

bool GamePlay::DecideResult(Result result, const char* call) {
  if (result_ != Result::None || leaving_) {
    rw::Log::Info("GamePlay: {} ignored; this attempt has already ended", call);
    return false;
  }
  result_ = result;
  return true;
}

bool GamePlay::IsPlaying() const { return result_ == Result::None && !leaving_; }

// ---- completion ----

void GamePlay::LevelComplete_CutScene() {
  if (!DecideResult(Result::Completion, "LevelComplete_CutScene")) return;
  // The run's time stops as the ball enters the finish, not when the panel comes.
  if (const TimerGame* countdown = TimerGame::Instance.get()) {
    RunRecording::RunFinished(Records::Submit(currentLevelIndex + 1, countdown->SecondsUsed(), livesLost));
  }
  SetShown(LevelCompleteCutScene, true);
  SetShown(PauseButton, false);
  SetShown(LevelNumber, false);
  SetShown(TimerUI, false);
  SetShown(Timer, false);
  SetShown(LivesGameObject, false);
  SetShown(StandardCamera, false);
  SetShown(WatchAdButton, false);
  StartRoutine(LevelComplete_CutScene_Co());
}

rw::Routine GamePlay::LevelComplete_CutScene_Co() {
  co_await rw::WaitSeconds{kCutSceneSeconds};
  LevelCompleteAction();
}

void GamePlay::LevelCompleteAction() {
  // Reached from the cut-scene, which decided the result already; called on its own it decides it here.
  if (result_ != Result::Completion && !DecideResult(Result::Completion, "LevelCompleteAction")) return;
  rw::Log::Info("How Much Time Level Complete");
  isTrigger = rw::AudioListener::pause();
  rw::AudioListener::SetPause(true);
  isGameOver = false;
  isComplete = true;
  StartRoutine(TimeDelay());
}

// ---- failure ----

void GamePlay::LevelFailedAction() {
  if (!DecideResult(Result::Failure, "LevelFailedAction")) return;
  const bool timeRanOut = TimerGame::Instance && TimerGame::Instance->LevelFailedCheck;
  SetShown(TimerOverText, timeRanOut);
  SetShown(LevelFailedText, !timeRanOut);
  SetShown(RccCanvas, false);
  // Extra lives no longer count for this attempt, and nothing held steers the ball any more.
  SetShown(WatchAdButton, false);
  rw::Input::ReleaseHeld();
  isGameOver = true;
  isComplete = false;
  rw::Log::Info("Level Failed Called By Function");
  StartRoutine(TimeDelay());
}

// ---- the delay to the result panel ----

rw::Routine GamePlay::TimeDelay() {
  ControlsActive(false);
  if (auto* warning = Source(TimerSound)) warning->mute = true;
  co_await rw::WaitSeconds{kResultDelaySeconds};
  SetShown(LevelCompleteCutScene, false);
  SetShown(UiCamera, true);
  rw::AudioListener::SetPause(isTrigger);
  if (isGameOver) ShowFailure();
  if (isComplete) ShowCompletion();
}

void GamePlay::ShowFailure() {
  rw::Log::Info("Level Failed Called From Gameplay Script");
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed,
                                 GamePrefs::LevelNumberText());
  AudioListenerController(true);
  SetShown(TimerUI, false);
  rw::Time::SetTimeScale(0);
  isGameOver = false;
  if (auto* music = Source(GamePlaySound)) music->mute = true;
  // No test of the sound setting: with sound off the jingle is muted by it and stays silent.
  PlayResultJingle(Source(GameOverFailed));
  VibrateIfOn();
  // A late checkpoint could have brought the extra-lives offer back during the delay.
  SetShown(WatchAdButton, false);
  SetShown(GameOver, true);
  // Nothing held before the panel acts after a continue.
  rw::Input::ReleaseHeld();
}

void GamePlay::ShowCompletion() {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                 GamePrefs::LevelNumberText());
  AudioListenerController(true);
  SetShown(TimerUI, false);
  rw::Rating::CountCustomEvent();
  rw::Rating::RequestShow();
  if (auto* music = Source(GamePlaySound)) music->mute = true;
  rw::AudioSource* jingle = Source(LevelCompleteSound);
  switch (GamePrefs::ReadSetting(PrefKeys::kSound)) {
    case SettingState::On: PlayResultJingle(jingle); break;
    case SettingState::Off:
      if (jingle != nullptr) {
        jingle->ignoreListenerPause = false;
        jingle->ignoreListenerVolume = false;
      }
      break;
    case SettingState::Other: break;
  }
  VibrateIfOn();
  rw::Time::SetTimeScale(0);
  SetShown(LevelComplete, true);
  isComplete = false;
  GamePrefs::AddCoins(kLevelCoins);
  StartRoutine(UpdateCurrency(LevelCompleteCoinsText, kLevelCoins, true));
  rw::Input::ReleaseHeld();
}

// ---- the coin count-up ----

rw::Routine GamePlay::UpdateCurrency(rw::Ref<rw::Text> textElement, int reward, bool addPlus) {
  // The panel it serves stops game time, so the count runs on real time and frames.
  co_await rw::WaitRealSeconds{kCountUpFirstWait};
  const int count = reward;
  if (count <= kLargestShownAtOnce) {
    SetAnimationText(textElement.get(), count, addPlus);
    co_return;
  }
  const bool soundOn = GamePrefs::IsOn(PrefKeys::kSound);
  rw::AudioSource* tick = Source(ScoreCounter);
  if (soundOn && tick != nullptr) {
    tick->ignoreListenerPause = true;
    tick->Play();
  }
  const int interval = static_cast<int>(static_cast<float>(count) * kCountUpStepFraction);
  for (long long i = 0; i < count; i += interval) {
    SetAnimationText(textElement.get(), static_cast<int>(i), addPlus);
    co_await rw::NextFrame{};
  }
  // Looked up again: the count spans frames.
  if (auto* ticking = Source(ScoreCounter)) ticking->Stop();
  rw::AudioSource* end = Source(EndScore);
  if (soundOn && end != nullptr) {
    end->ignoreListenerPause = true;
    end->Play();
  }
  SetAnimationText(textElement.get(), count, addPlus);
}

void GamePlay::SetAnimationText(rw::Text* textElement, int amount, bool addplus) {
  if (textElement == nullptr) {
    rw::Log::Warn("GamePlay: the coin count has no text to write to");
    return;
  }
  textElement->text = (addplus ? "+" : "Coins: ") + CoinDigits(amount);
}

// ---- the final level ----

void GamePlay::EndLevel() {
  if (currentLevelIndex != kFinalLevelIndex) return;
  const bool firstFrame = !lastLevelReported_;
  if (firstFrame) {
    lastLevelReported_ = true;
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LastLevel);
  }
  // Dressed every frame; a missing piece is named on the first one only.
  const auto dress = [&](const rw::Ref<rw::GameObject>& object, bool shown) {
    if (object) {
      object->SetActive(shown);
    } else if (firstFrame) {
      SetShown(object, shown);
    }
  };
  dress(nextButtonGO, false);
  dress(MainMenuSimple, false);
  dress(RestartSimple, false);
  dress(LastLevelMainMenu, true);
  dress(RestartLastlevel, true);
  dress(LevelCompleteImage, false);
  dress(WellDoneImage, true);
}
