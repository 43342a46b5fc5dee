// The level's rewarded offers: a continue of the failed level, doubled coins, three extra lives.
#include <functional>
#include <string>

#include "actors/Checkpoint.h"
#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/JumpButton.h"
#include "services/AnalyticsReporter.h"
#include "services/GamePrefs.h"

namespace {

using Result = LevelRules::Result;

constexpr double kContinueDelaySeconds = 1;
constexpr float kContinueSeconds = 150;
constexpr int kExtraLives = 3;
constexpr int kDoubledCoins = 100;
// What the label counts to once doubled: the level's award and the doubling together.
constexpr int kDoubledTotal = 200;

}  // namespace

// ---- the three offers ----

void GamePlay::OfferContinue() {
  OfferRewardedVideo(&GamePlay::Continue, &GamePlay::ContinueVideoFailed, &GamePlay::ContinueVideoClosed);
}

// A doubling or extra-lives video closed early leaves the game as it stood: the panel, or play once the hold ends.
void GamePlay::OfferDoubleCoins() {
  OfferRewardedVideo(&GamePlay::DoubleCoins, &GamePlay::DoubleCoinsVideoFailed, nullptr);
}

void GamePlay::OfferExtraLives() {
  OfferRewardedVideo(&GamePlay::GiveExtraLives, &GamePlay::ExtraLivesVideoFailed, nullptr);
}

void GamePlay::OfferRewardedVideo(Callback onReward, Callback onNoReward, Callback onClosed) {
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
  if (!offers_.Show(deliver(onReward), deliver(onNoReward), deliver(onClosed))) {
    StartRoutine(offers_.HideNoInternetLater());
  }
}

// ---- continue after a failure ----

void GamePlay::Continue() {
  if (rules_.result() != Result::Failure || rules_.leaving()) {
    rw::Log::Info("GamePlay: a continue needs a failed level; ignored");
    return;
  }
  panels_.ShowContinueCover(true);
  StartRoutine(ContinueAfterDelay());
}

rw::Routine GamePlay::ContinueAfterDelay() {
  // The failure panel keeps game time stopped.
  co_await rw::WaitRealSeconds{kContinueDelaySeconds};
  if (rules_.result() != Result::Failure || rules_.leaving()) co_return;
  FadeSetup();
  panels_.ShowResultCamera(false);
  hud_.ShowAfterContinue();
  // The next attempt begins: from here on an outcome call decides it.
  rules_.BeginNextAttempt();
  TimerGame* countdown = TimerGame::Instance.get();
  if (countdown == nullptr) rw::Log::Warn("GamePlay: no countdown is registered; the continue cannot reset it");
  // After the time ran out the ball is normally still there; one that fell meanwhile is brought back too.
  const bool timeRanOut = countdown != nullptr && countdown->LevelFailedCheck;
  if (!timeRanOut || rw::FindWithTag("Player") == nullptr) {
    rw::Log::Info("GamePlay: the continue brings the ball back at the last checkpoint");
    Checkpoint::Respawn();
  }
  hud_.ShowTouchControls(true);
  audio_.StopWarning();
  AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::RewardGiven);
  panels_.ShowFailure(false);
  hud_.ShowClock(true);
  rw::Time::SetTimeScale(1);
  panels_.ShowContinueCover(false);
  if (countdown != nullptr) countdown->Refill(kContinueSeconds);
  rw::Log::Info("Watch Ads Function called");
  audio_.ApplySettings();
  rw::JumpButton::ReleaseAll();
  // The extra-lives offer comes back with play, where a checkpoint had already brought it.
  if (rules_.ExtraLivesEarned()) hud_.ShowExtraLivesOffer(true);
}

void GamePlay::ContinueVideoClosed() {
  // No reward, as a video that could not be shown; but the player chose it, so no pop-up says so.
  AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::RewardFail);
  rw::Log::Info("GamePlay: the continue's video was closed before its reward; the failure panel stays");
}

void GamePlay::ContinueVideoFailed() {
  AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::RewardFail);
  rw::Log::Info("FailedReward inside");
  rw::Time::SetTimeScale(1);
  offers_.ShowNoVideoNotice();
}

// ---- double coins ----

void GamePlay::DoubleCoins() {
  offers_.HideDoubleCoinsOffer();
  panels_.ShowCompletion(true);
  auto held = std::make_unique<ShownCoins::Hold>(kDoubledCoins);
  GamePrefs::AddCoins(kDoubledCoins);
  StartRoutine(panels_.CountCoins(LevelCompleteCoinsText, kDoubledTotal, true, std::move(held)));
  offers_.HideDoubleCoinsButton();
}

void GamePlay::DoubleCoinsVideoFailed() {
  panels_.ShowCompletion(true);
  offers_.ShowNoVideoNotice();
}

// ---- extra lives ----

void GamePlay::GiveExtraLives() {
  if (!rules_.IsPlaying()) {
    rw::Log::Info("GamePlay: extra lives after the attempt has ended are not given");
    return;
  }
  rules_.AddLives(kExtraLives);
  hud_.ShowLives(rules_.lives());
}

void GamePlay::ExtraLivesVideoFailed() { offers_.ShowWatchAnotherOffer(); }

// ---- the reward button's tap guard ----

void GamePlay::RewardButtonClick() {
  audio_.ClickIfSoundOn();
  offers_.GuardRewardButton();
  StartRoutine(offers_.ReleaseRewardButtonLater());
}
