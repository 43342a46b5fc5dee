#include "gameplay/RewardedOffers.h"

#include <utility>

#include "gameplay/SceneWiring.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Ads.h"
#include "platform/services/DeviceServices.h"
#include "platform/ui/Button.h"

namespace {

constexpr double kNoInternetSeconds = 1;
constexpr double kTapGuardSeconds = 2;

}  // namespace

void RewardedOffers::Show(const Object& object, bool shown) const { wiring::SetShown(owner_, object, shown); }

bool RewardedOffers::Show(std::function<void()> onReward, std::function<void()> onNoReward,
                          std::function<void()> onClosed) {
  if (!rw::DeviceServices::IsInternetReachable()) {
    Show(objects_.noInternetNotice, true);
    return false;
  }
  rw::Ads::ShowRewardedVideo(std::move(onReward), std::move(onNoReward), std::move(onClosed));
  // Stopped from this frame on, not the next: the video covers the level at once.
  HoldPlayWhileShown();
  return true;
}

rw::Routine RewardedOffers::HideNoInternetLater() {
  co_await rw::WaitSeconds{kNoInternetSeconds};
  Show(objects_.noInternetNotice, false);
}

bool RewardedOffers::VideoOrItsOfferShown() const {
  return rw::Ads::IsShowingVideo() || wiring::Shown(objects_.watchAnotherOffer);
}

void RewardedOffers::HoldPlayWhileShown() {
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

void RewardedOffers::ShowNoVideoNotice() { Show(objects_.noVideoNotice, true); }

void RewardedOffers::ShowWatchAnotherOffer() {
  Show(objects_.watchAnotherOffer, true);
  // Held before the next frame's physics steps, as the video that failed to come would have held it.
  HoldPlayWhileShown();
}

void RewardedOffers::HideDoubleCoinsOffer() { Show(objects_.doubleCoinsOffer, false); }
void RewardedOffers::HideDoubleCoinsButton() { Show(objects_.doubleCoinsButton, false); }

void RewardedOffers::SetRewardButtonInteractable(bool interactable) const {
  const Object& holder = objects_.rewardButton;
  if (auto* button = holder ? holder->GetComponent<rw::Button>() : nullptr) {
    button->interactable = interactable;
    return;
  }
  rw::Log::Warn("GamePlay: 'rewardButton' has no button");
}

void RewardedOffers::GuardRewardButton() { SetRewardButtonInteractable(false); }

rw::Routine RewardedOffers::ReleaseRewardButtonLater() {
  co_await rw::WaitRealSeconds{kTapGuardSeconds};
  SetRewardButtonInteractable(true);
}
