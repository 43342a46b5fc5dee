// A part that knocks the ball away rather than only stopping it (a hurdle's bar, a spinner's arm): on touching
// the player's ball it changes the ball's velocity by `strength` along the contact, mostly sideways with a little
// lift, at most once every `cooldown` seconds, so a ball pressed against it is not knocked every step.
#pragma once

#include "platform/core/Component.h"

class Knock : public rw::Component {
 public:
  RW_FIELDS(Knock);
  RW_FIELD(float, strength, 4);     // units per second of velocity change
  RW_FIELD(float, cooldown, 0.5f);  // seconds between two knocks

  // Of the change of velocity, the upward share on top of the sideways one.
  static constexpr float kLiftShare = 0.25f;

  void OnCollisionEnter(const rw::Collision& collision) override;
  void OnCollisionStay(const rw::Collision& collision) override;

 private:
  void KnockAway(const rw::Collision& collision);
  double lastKnock_ = -1e9;
};
