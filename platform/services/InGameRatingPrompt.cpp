// The app-rating prompt of the desktop game.
#include "platform/services/InGameRatingPrompt.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/services/DeviceServices.h"

namespace rw {

// Two flags gate the pop-up: a request that succeeds sets both, and closing clears only the one
// for visibility, so a later request in the same launch does nothing.
InGameRatingPrompt::InGameRatingPrompt(RatingSettings settings, std::string storePage)
    : settings_(settings), storePage_(std::move(storePage)) {}

void InGameRatingPrompt::RequestShow() {
  if (showing_ || shownThisLaunch_ || counted_ < settings_.showAfterEvents) return;
  showing_ = true;
  shownThisLaunch_ = true;
  // Runs after the flags are set, so a callback that requests again returns at once.
  if (onShown_) onShown_();
}

void InGameRatingPrompt::Rate() {
  if (!showing_) return;
  showing_ = false;
  Log::Info("rating: opening the store page");
  DeviceServices::OpenUrl(storePage_);
}

void InGameRatingPrompt::Later() { showing_ = false; }

}  // namespace rw
