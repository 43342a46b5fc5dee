// The level countdown: counts the time left down in game time, shows it as mm:ss, warns once at ten seconds, ticks
// in each of the last ten with the clock turned red, and fails the level when it runs out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

class TimerGame : public rw::Component {
 public:
  static constexpr float kWarningAt = 10;
  static constexpr double kWarningDelay = 0.25;
  // The clock's colour through the last ten seconds.
  static constexpr rw::Color kLastSecondsColour{0.95f, 0.22f, 0.18f, 1};

  RW_FIELDS(TimerGame);
  RW_FIELD(float, currentTimeLeft, 150);  // seconds; each level's countdown sets its own start value
  RW_FIELD(bool, isOneTime, true);        // the ten-second warning is still to be given
  RW_FIELD(rw::Ref<rw::Text>, TimeValue);
  RW_FIELD(bool, LevelFailedCheck, false);  // the time ran out and the failure was reported

  // The first countdown that started in the scene, while it lives.
  static rw::Ref<TimerGame> Instance;

  void Start() override;
  void Update() override;

  rw::Routine Timer_Co();

  // "mm:ss" of a time left of `seconds` (0 or more), each part rounded down.
  static std::string Display(float seconds);

  // A continue's new clock: `seconds` left, the failure cleared (the balls it stopped roll again) and the ten-second
  // warning to come again.
  void Refill(float seconds);

  // The countdown time that has run since the level started, refills by a continue notwithstanding.
  double SecondsUsed() const { return secondsUsed_; }

 private:
  void RunOut();
  // A tick as the clock passes each whole second from ten down to one, and the clock red meanwhile.
  void MarkLastSeconds();
  // The balls stopped when the time ran out; they roll again once a refill clears the failure.
  void ReleaseStoppedBalls();

  // This run-out has been dealt with: reported, or met while another result was pending. A refill that puts time
  // back clears it.
  bool runOutTaken_ = false;
  double secondsUsed_ = 0;
  // The time left at which the next tick is due; below one there is none to come.
  float nextTickAt_ = kWarningAt;
  // The clock's own colour, put back when a refill lifts the time above ten seconds.
  std::optional<rw::Color> clockColour_;
  std::vector<rw::Ref<rw::Rigidbody>> stopped_;
};
