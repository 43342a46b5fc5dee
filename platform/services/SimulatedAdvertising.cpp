// The advertising service of the desktop game: simulated rewarded videos shown in-game.
#include "platform/services/SimulatedAdvertising.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/PlayerPrefs.h"

namespace rw {

// Stands in for a real ad service by playing a countdown overlay and reporting its end through the
// caller's callbacks. A request either fails at once or parks its success and closed callbacks
// until the overlay ends. Neither path calls back from inside the request: callbacks are queued in
// due_ and run from Tick. Tick therefore has to keep being called, both for videos to progress and
// for a start that was put off while offline.
SimulatedAdvertising::SimulatedAdvertising(AdSettings settings, std::string storePage)
    : settings_(settings), storePage_(std::move(storePage)) {}

void SimulatedAdvertising::Initialize() {
  // Later calls do nothing, even while still offline: Tick does the retrying, through
  // initializePending_.
  if (initializeCalled_) return;
  initializeCalled_ = true;
  TryInitialize();
}

void SimulatedAdvertising::TryInitialize() {
  if (!DeviceServices::IsInternetReachable()) {
    // Warned on the first offline try only; Tick tries again on each call and would otherwise
    // repeat the line.
    if (!initializePending_) Log::Warn("ads: offline; initialising as soon as the internet is reachable");
    initializePending_ = true;
    return;
  }
  initializePending_ = false;
  initialized_ = true;
  Log::Info("ads: initialised (simulated, outcome {})", AdOutcomeName(settings_.outcome));
}

void SimulatedAdvertising::ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure,
                                             std::function<void()> onClosed) {
  const bool nonPersonalised = PlayerPrefs::GetInt(kConsentKey) != 1;
  // Recorded before the checks below, so Requests() also holds the requests that failed.
  requests_.push_back({nonPersonalised});
  Log::Info("ads: rewarded video requested ({})", nonPersonalised ? "non-personalised" : "personalised");
  if (!initialized_) return Fail("the service is not initialised", std::move(onFailure));
  if (!DeviceServices::IsInternetReachable()) return Fail("offline", std::move(onFailure));
  // Going on here would overwrite the callbacks of the showing video, and its caller would never
  // hear of its end.
  if (overlay_.IsShowing()) return Fail("a video is already showing", std::move(onFailure));
  switch (settings_.outcome) {
    case AdOutcome::NoFill: return Fail("no video available", std::move(onFailure));
    case AdOutcome::Fail: return Fail("the video failed to show", std::move(onFailure));
    case AdOutcome::Fill: break;
  }
  pendingSuccess_ = std::move(onSuccess);
  pendingClosed_ = std::move(onClosed);
  overlay_.Begin(settings_.rewardedSeconds);
}

void SimulatedAdvertising::Fail(const char* why, std::function<void()> onFailure) {
  Log::Info("ads: rewarded video not shown: {}", why);
  // Queued rather than called, so the caller hears of the failure only after ShowRewardedVideo has
  // returned.
  if (onFailure) due_.push_back(std::move(onFailure));
}

void SimulatedAdvertising::Settle(std::function<void()> ending) {
  if (ending) due_.push_back(std::move(ending));
  pendingSuccess_ = nullptr;
  pendingClosed_ = nullptr;
}

void SimulatedAdvertising::OpenStoreRating() {
  Log::Info("ads: opening the store page for rating");
  DeviceServices::OpenUrl(storePage_);
}

void SimulatedAdvertising::Tick(double realDelta) {
  if (initializePending_) TryInitialize();
  overlay_.Advance(realDelta);
  switch (overlay_.TakeEnding()) {
    case RewardedOverlay::Phase::Watched:
      Log::Info("ads: rewarded video watched to the end");
      Settle(std::move(pendingSuccess_));
      break;
    case RewardedOverlay::Phase::Closed:
      Log::Info("ads: rewarded video closed early; no reward");
      Settle(std::move(pendingClosed_));
      break;
    case RewardedOverlay::Phase::Hidden:
    case RewardedOverlay::Phase::Playing:
      break;
  }
  // A callback may ask for another video; what it queues waits for the next tick.
  std::vector<std::function<void()>> running = std::move(due_);
  // An ending settled above is already in the moved list, so its callback runs in this same tick.
  due_.clear();
  for (auto& callback : running) callback();
}

}  // namespace rw
