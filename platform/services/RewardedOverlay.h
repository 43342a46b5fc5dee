// The state of the in-game rewarded-video overlay: a countdown with a close button. Drawing reads it;
// buttons and scripts act on it; the advertising service turns its ending into a callback.
#pragma once

#include <cmath>

namespace rw {

class RewardedOverlay {
 public:
  enum class Phase {
    Hidden,
    Playing,
    Watched,  // played to its end: the reward is due
    Closed,   // closed early: nothing is due
  };

  void Begin(double seconds) {
    phase_ = Phase::Playing;
    length_ = seconds > 0 ? seconds : 0;
    remaining_ = length_;
  }
  void Advance(double realDelta) {
    if (phase_ != Phase::Playing || realDelta <= 0) return;
    remaining_ -= realDelta;
    if (remaining_ <= 0) SkipToEnd();
  }
  void CloseEarly() {
    if (phase_ == Phase::Playing) phase_ = Phase::Closed;
  }
  void SkipToEnd() {
    if (phase_ != Phase::Playing) return;
    remaining_ = 0;
    phase_ = Phase::Watched;
  }
  // Hands over a finished phase once, and hides the overlay.
  Phase TakeEnding() {
    const Phase ended = phase_;
    if (ended == Phase::Watched || ended == Phase::Closed) phase_ = Phase::Hidden;
    return ended;
  }

  Phase phase() const { return phase_; }
  bool IsShowing() const { return phase_ == Phase::Playing; }
  double RemainingSeconds() const { return remaining_ > 0 ? remaining_ : 0; }
  // What the countdown label shows: 3, 2, 1.
  int RemainingWholeSeconds() const { return static_cast<int>(std::ceil(RemainingSeconds())); }
  double Progress() const { return length_ > 0 ? 1.0 - RemainingSeconds() / length_ : 1.0; }

 private:
  Phase phase_ = Phase::Hidden;
  double length_ = 0;
  double remaining_ = 0;
};

}  // namespace rw
