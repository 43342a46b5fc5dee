// The countdown step and its warning.
#include "actors/TimerGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/BallsInPlay.h"
#include "actors/LevelHost.h"
#include "platform/core/Time.h"

RW_COMPONENT(TimerGame) {}

rw::Ref<TimerGame> TimerGame::Instance;

std::string TimerGame::Display(float seconds) {
  // Content may start a countdown at any number: the display stops at 999:59 rather than overflow.
  constexpr float kLongestShown = 999 * 60 + 59.5f;
  seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, kLongestShown) : 0.0f;
  const int minutes = static_cast<int>(std::floor(seconds / 60));
  const int rest = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, rest);
  return text;
}

// At the first frame, not at creation: every level of the scene is created, and only the one in play starts.
void TimerGame::Start() {
  rw::ClaimFirst(Instance, this);
}

void TimerGame::Update() {
  if (currentTimeLeft > 0) runOutTaken_ = false;
  if (!LevelFailedCheck) ReleaseStoppedBalls();

  currentTimeLeft -= rw::Time::DeltaTime();
  if (currentTimeLeft > 0) secondsUsed_ += rw::Time::DeltaTime();
  if (currentTimeLeft >= 0 && TimeValue) TimeValue->text = Display(currentTimeLeft);
  MarkLastSeconds();
  if (currentTimeLeft <= kWarningAt && isOneTime) {
    isOneTime = false;
    StartRoutine(Timer_Co());
  }
  if (currentTimeLeft <= 0) {
    currentTimeLeft = 0;
    RunOut();
  }
}

void TimerGame::MarkLastSeconds() {
  const bool last = currentTimeLeft <= kWarningAt;
  if (TimeValue) {
    if (!clockColour_) clockColour_ = TimeValue->color;
    const rw::Color colour = last ? kLastSecondsColour : *clockColour_;
    if (TimeValue->color != colour) TimeValue->color = colour;
  }
  if (!last || currentTimeLeft <= 0 || currentTimeLeft > nextTickAt_ || nextTickAt_ < 1) return;
  // One tick a frame at most: a long frame that skips a second still ticks once for it.
  nextTickAt_ = std::ceil(currentTimeLeft) - 1;
  if (LevelHost* host = LevelHost::Current()) host->CountdownTick(static_cast<int>(std::ceil(currentTimeLeft)));
}

void TimerGame::Refill(float seconds) {
  nextTickAt_ = kWarningAt;
  isOneTime = true;
  currentTimeLeft = seconds;
  LevelFailedCheck = false;
}

void TimerGame::RunOut() {
  if (LevelFailedCheck || runOutTaken_) return;
  runOutTaken_ = true;
  LevelHost* host = LevelHost::Current();
  if (host == nullptr) return;
  // A result already on its way (a last fall, or the finish) ends this attempt: the clock adds no second one.
  if (host->ResultOnItsWay()) return;
  LevelFailedCheck = true;
  stopped_ = StopEveryBall();
  host->CountdownRanOut();
}

void TimerGame::ReleaseStoppedBalls() {
  for (const auto& body : stopped_) {
    if (body) body->isKinematic = false;
  }
  stopped_.clear();
}

rw::Routine TimerGame::Timer_Co() {
  co_await rw::WaitSeconds{kWarningDelay};
  if (LevelHost* host = LevelHost::Current()) host->CountdownWarning();
}
