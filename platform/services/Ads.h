// The advertising service as the game calls it, forwarded to the active one.
#pragma once

#include <functional>
#include <utility>

#include "platform/services/ActiveServices.h"

namespace rw {

class Ads {
 public:
  static void Initialize() { ActiveServices().ads->Initialize(); }
  static bool IsInitialized() { return ActiveServices().ads->IsInitialized(); }
  // Both callbacks run later, from the frame loop, never inside this call.
  static void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) {
    ActiveServices().ads->ShowRewardedVideo(std::move(onSuccess), std::move(onFailure));
  }
  static void OpenStoreRating() { ActiveServices().ads->OpenStoreRating(); }
};

}  // namespace rw
