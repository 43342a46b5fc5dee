// The gameplay controller's rewarded offers: continue a failed level, double the coins, three extra lives.
#include <functional>
#include <string>

#include "actors/Checkpoint.h"
#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Ads.h"
#include "platform/services/DeviceServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/JumpButton.h"
#include "services/AnalyticsReporter.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

namespace {

constexpr double kContinueDelaySeconds = 1;
constexpr float kContinueSeconds = 150;
constexpr int kExtraLives = 3;
constexpr int kDoubledCoins = 100;
// What the label counts to once doubled: the level's award and the doubling together.
constexpr int kDoubledTotal = 200;
constexpr double kNoInternetSeconds = 1;
constexpr double kTapGuardSeconds = 2;

void SetInteractable(const rw::Ref<rw::GameObject>& holder, bool interactable) {
  if (auto* button = holder ? holder->GetComponent<rw::Button>() : nullptr) {
    button->interactable = interactable;
    return;
  }
  rw::Log::Warn("GamePlay: 'rewardButton' has no button");
}

}  // namespace

// ---- the three offers ----

void GamePlay::Reward() {
  OfferRewardedVideo(&GamePlay::Access, &GamePlay::FailedReward, &GamePlay::ContinueVideoClosed);
}

// A doubling or extra-lives video closed early leaves the game as it stood: the panel, or play once the hold ends.
void GamePlay::DoubleReward() {
  OfferRewardedVideo(&GamePlay::DoubleReward_Now, &GamePlay::ActiveLevelComplete, nullptr);
}

void GamePlay::WatchAdForHealth() {
  OfferRewardedVideo(&GamePlay::GiveFullHealth, &GamePlay::RemainSameHealth, nullptr);
}

void GamePlay::OfferRewardedVideo(Callback onReward, Callback onNoReward, Callback onClosed) {
  if (!rw::DeviceServices::IsInternetReachable()) {
    SetShown(NoInternetConnection, true);
    StartRoutine(NoInternetConnection_CO());
    return;
  }
  // The video may end after the player has left the scene: then its result finds no controller and is dropped.
  const auto deliver = [self = rw::Ref<GamePlay>(this)](Callback callback) -> std::function<void()> {
    if (callback == nullptr) return {};
    return [self, callback] {
      GamePlay* game = self.get();
      if (game == nullptr) {
        rw::Log::Info("GamePlay: a rewarded video ended after its level was left; its result is dropped");
        return;
      }
      game->RunHook("rewarded video", [game, callback] { (game->*callback)(); });
    };
  };
  rw::Ads::ShowRewardedVideo(deliver(onReward), deliver(onNoReward), deliver(onClosed));
  // Stopped from this frame on, not the next: the video covers the level at once.
  HoldPlayForVideo();
}

// ---- the game behind a video ----

bool GamePlay::VideoOrItsOfferShown() const {
  return rw::Ads::IsShowingVideo() || (DoYouReallyWannaWatchAd && DoYouReallyWannaWatchAd->activeInHierarchy());
}

void GamePlay::HoldPlayForVideo() {
  const bool shown = VideoOrItsOfferShown();
  if (shown == heldForVideo_) return;
  heldForVideo_ = shown;
  // Nothing held before the video steers after it, nor anything pressed while it played.
  rw::Input::ReleaseHeld();
  if (shown) {
    timeScaleBeforeVideo_ = rw::Time::TimeScale();
    rw::Time::SetTimeScale(0);
    return;
  }
  // A callback that set the time itself (the continue, a failed continue) has the last word.
  if (rw::Time::TimeScale() == 0) rw::Time::SetTimeScale(timeScaleBeforeVideo_);
}

rw::Routine GamePlay::NoInternetConnection_CO() {
  co_await rw::WaitSeconds{kNoInternetSeconds};
  SetShown(NoInternetConnection, false);
}

// ---- continue after a failure ----

void GamePlay::Access() {
  if (result_ != Result::Failure || leaving_) {
    rw::Log::Info("GamePlay: a continue needs a failed level; ignored");
    return;
  }
  SetShown(CoverRewardedWellDone, true);
  StartRoutine(RewardAdDelay());
}

rw::Routine GamePlay::RewardAdDelay() {
  // The failure panel keeps game time stopped.
  co_await rw::WaitRealSeconds{kContinueDelaySeconds};
  if (result_ != Result::Failure || leaving_) co_return;
  FadeSetup();
  SetShown(UiCamera, false);
  SetShown(PauseButton, true);
  SetShown(TimerUI, true);
  SetShown(Timer, true);
  SetShown(LivesGameObject, true);
  // Back with play too: without the reset button a crate wedged after a continue could never be freed.
  SetShown(LevelNumber, true);
  SetShown(ResetButton, true);
  Lives = kStartLives;
  // The next attempt begins: from here on an outcome call decides it.
  result_ = Result::None;
  TimerGame* countdown = TimerGame::Instance.get();
  if (countdown == nullptr) rw::Log::Warn("GamePlay: no countdown is registered; the continue cannot reset it");
  // After the time ran out the ball is normally still there; one that fell meanwhile is brought back too.
  const bool timeRanOut = countdown != nullptr && countdown->LevelFailedCheck;
  if (!timeRanOut || rw::FindWithTag("Player") == nullptr) RespawnBall();
  SetShown(PauseButton, true);
  SetShown(RccCanvas, true);
  if (auto* warning = Source(TimerSound)) {
    warning->Stop();
    warning->mute = false;
  }
  if (countdown != nullptr) countdown->isOneTime = true;
  AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::RewardGiven);
  SetShown(TimerUI, true);
  SetShown(GameOver, false);
  SetShown(Timer, true);
  rw::Time::SetTimeScale(1);
  SetShown(CoverRewardedWellDone, false);
  if (countdown != nullptr) {
    countdown->currentTimeLeft = kContinueSeconds;
    countdown->LevelFailedCheck = false;
  }
  rw::Log::Info("Watch Ads Function called");
  CheckAllSoundsWorking();
  rw::JumpButton::ReleaseAll();
  // The extra-lives offer comes back with play, where a checkpoint had already brought it.
  if (CheckPointSuccessed > 1) SetShown(WatchAdButton, true);
}

void GamePlay::RespawnBall() {
  rw::Log::Info("GamePlay: the continue brings the ball back at the last checkpoint");
  Checkpoint::Respawn();
}

void GamePlay::ContinueVideoClosed() {
  // No reward, as a video that could not be shown; but the player chose it, so no pop-up says so.
  AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::RewardFail);
  rw::Log::Info("GamePlay: the continue's video was closed before its reward; the failure panel stays");
}

void GamePlay::FailedReward() {
  AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::RewardFail);
  rw::Log::Info("FailedReward inside");
  rw::Time::SetTimeScale(1);
  SetShown(NoAdAvailable, true);
}

// ---- double coins ----

void GamePlay::DoubleReward_Now() {
  SetShown(DoubleRewardConfirmationPopUp, false);
  SetShown(LevelComplete, true);
  GamePrefs::AddCoins(kDoubledCoins);
  StartRoutine(UpdateCurrency(LevelCompleteCoinsText, kDoubledTotal, true));
  SetShown(DoubleCoins_Button, false);
}

void GamePlay::ActiveLevelComplete() {
  SetShown(LevelComplete, true);
  SetShown(NoAdAvailable, true);
}

// ---- extra lives ----

void GamePlay::GiveFullHealth() {
  if (!IsPlaying()) {
    rw::Log::Info("GamePlay: extra lives after the attempt has ended are not given");
    return;
  }
  Lives = SaturatingAdd(Lives, kExtraLives);
  if (LivesText) LivesText->text = std::to_string(Lives);
}

void GamePlay::RemainSameHealth() {
  SetShown(DoYouReallyWannaWatchAd, true);
  // Held before the next frame's physics steps, as the video that failed to come would have held it.
  HoldPlayForVideo();
}

// ---- the reward button's tap guard ----

void GamePlay::RewardButtonClick() {
  if (GamePrefs::IsOn(PrefKeys::kSound)) PlaySource(ButtonHitSound);
  SetInteractable(rewardButton, false);
  StartRoutine(RewardButtonClick_Co());
}

rw::Routine GamePlay::RewardButtonClick_Co() {
  co_await rw::WaitRealSeconds{kTapGuardSeconds};
  SetInteractable(rewardButton, true);
}
