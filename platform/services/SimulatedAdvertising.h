// The advertising service of the desktop game: rewarded videos simulated by an in-game countdown overlay,
// with the outcome (fill, no fill, failure) chosen by a setting, the --ads option or a test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services/RewardedOverlay.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"

namespace rw {

class SimulatedAdvertising : public Advertising {
 public:
  // The key under which the game keeps the player's consent; requests are non-personalised unless it holds 1.
  static constexpr const char* kConsentKey = "ConsentSet";

  SimulatedAdvertising(AdSettings settings, std::string storePage);

  // Offline, the first call is remembered and initialising completes on the first frame that is online.
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure,
                         std::function<void()> onClosed) override;
  void OpenStoreRating() override;
  void SetOutcome(AdOutcome outcome) override { settings_.outcome = outcome; }
  const std::vector<AdRequest>& Requests() const override { return requests_; }
  RewardedOverlay* Overlay() override { return &overlay_; }
  void Tick(double realDelta) override;

  AdOutcome Outcome() const { return settings_.outcome; }
  bool IsInitializePending() const { return initializePending_; }

 private:
  void TryInitialize();
  void Fail(const char* why, std::function<void()> onFailure);
  // The showing video has ended: its ending's callback is due, the other is dropped.
  void Settle(std::function<void()> ending);

  AdSettings settings_;
  std::string storePage_;
  RewardedOverlay overlay_;
  std::vector<AdRequest> requests_;
  // The showing video's callbacks for its two endings.
  std::function<void()> pendingSuccess_;
  std::function<void()> pendingClosed_;
  // Callbacks due on the next tick, in the order they became due.
  std::vector<std::function<void()>> due_;
  bool initializeCalled_ = false;
  bool initializePending_ = false;
  bool initialized_ = false;
};

}  // namespace rw
