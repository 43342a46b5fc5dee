// The app-rating prompt of the desktop game: an in-game pop-up that shows itself, at most once per launch,
// once enough custom events were counted; its rate button opens the store page.
#pragma once

#include <functional>
#include <string>

#include "platform/services/Services.h"
#include "platform/services/Settings.h"

namespace rw {

class InGameRatingPrompt : public RatingPrompt {
 public:
  InGameRatingPrompt(RatingSettings settings, std::string storePage);

  void CountCustomEvent() override { ++counted_; }
  void RequestShow() override;
  bool IsShowing() const override { return showing_; }
  void Rate() override;
  void Later() override;
  void SetOnShown(std::function<void()> onShown) override { onShown_ = std::move(onShown); }

  int CountedEvents() const { return counted_; }

 private:
  RatingSettings settings_;
  std::string storePage_;
  std::function<void()> onShown_;
  int counted_ = 0;
  bool showing_ = false;
  bool shownThisLaunch_ = false;
};

}  // namespace rw
