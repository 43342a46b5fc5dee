// The app-rating prompt as the game calls it, forwarded to the active one.
#pragma once

#include "platform/services/ActiveServices.h"

namespace rw {

class Rating {
 public:
  static void CountCustomEvent() { ActiveServices().rating->CountCustomEvent(); }
  // The prompt decides for itself whether the pop-up really shows.
  static void RequestShow() { ActiveServices().rating->RequestShow(); }
  static bool IsShowing() { return ActiveServices().rating->IsShowing(); }
};

}  // namespace rw
