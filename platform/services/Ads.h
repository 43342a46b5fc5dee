// The advertising service as the game calls it, forwarded to the active one.
#pragma once

#include <functional>
#include <utility>

#include "platform/services/ActiveServices.h"
#include "platform/services/RewardedOverlay.h"

namespace rw {

class Ads {
 public:
  static void Initialize() { ActiveServices().ads->Initialize(); }
  static bool IsInitialized() { return ActiveServices().ads->IsInitialized(); }
  // The callbacks run later, from the frame loop, never inside this call.
  static void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure,
                                std::function<void()> onClosed = {}) {
    ActiveServices().ads->ShowRewardedVideo(std::move(onSuccess), std::move(onFailure), std::move(onClosed));
  }
  // A video is on screen: the game behind it stands still.
  static bool IsShowingVideo() {
    const RewardedOverlay* overlay = ActiveServices().ads->Overlay();
    return overlay != nullptr && overlay->IsShowing();
  }
  static void OpenStoreRating() { ActiveServices().ads->OpenStoreRating(); }
};

}  // namespace rw
