// The rewarded videos a level offers (a continue, doubled coins, extra lives): the offer itself, its notices, the
// reward button's tap guard, and the game held still while a video or its "watch another?" offer is up.
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class RewardedOffers {
 public:
  using Object = rw::Ref<rw::GameObject>;
  // The objects the content wired to the controller.
  struct Objects {
    const Object& watchAnotherOffer;
    const Object& noVideoNotice;
    const Object& noInternetNotice;
    const Object& rewardButton;
    const Object& doubleCoinsOffer;
    const Object& doubleCoinsButton;
  };

  RewardedOffers(const rw::Component& owner, Objects objects) : owner_(owner), objects_(objects) {}

  // Plays a rewarded video, or shows the no-internet notice for a while (the routine to run) without one. The
  // callbacks come back in a later frame; an empty one leaves everything as it stands.
  [[nodiscard]] bool Show(std::function<void()> onReward, std::function<void()> onNoReward,
                          std::function<void()> onClosed);
  rw::Routine HideNoInternetLater();

  // Every frame, and the moment an offer comes or goes: while a video or its offer is shown, game time stands
  // still and nothing held steers; afterwards the time scale is what it was, unless a callback set it meanwhile.
  void HoldPlayWhileShown();

  void ShowNoVideoNotice();
  void ShowWatchAnotherOffer();
  void HideDoubleCoinsOffer();
  void HideDoubleCoinsButton();

  // The reward button takes no second tap for a while.
  void GuardRewardButton();
  rw::Routine ReleaseRewardButtonLater();

 private:
  bool VideoOrItsOfferShown() const;
  void SetRewardButtonInteractable(bool interactable) const;
  void Show(const Object& object, bool shown) const;

  const rw::Component& owner_;
  Objects objects_;
  bool heldForVideo_ = false;
  float timeScaleBeforeVideo_ = 1;
};
