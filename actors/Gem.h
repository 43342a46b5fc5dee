// A gem of a level: one of its three, lying where the ball can roll through it (one of them hidden out of sight).
// The ball picks it up once in a run: it vanishes with a sparkle, and the level's host counts it; a fall and the
// respawn leave it picked.
#pragma once

#include <string>

#include "platform/core/Component.h"

class Gem : public rw::Component {
 public:
  RW_FIELDS(Gem);
  RW_FIELD(int, index, 0);  // 0, 1 or 2: each level has three
  // The level designer's mark for the one placed out of sight; it plays as the others do.
  RW_FIELD(bool, hidden, false);
  RW_FIELD(std::string, tagToCheck, "Player");
  // What shows until it is picked, and the sparkle shown as it is.
  RW_FIELD(rw::Ref<rw::GameObject>, body);
  RW_FIELD(rw::Ref<rw::GameObject>, sparkle);

  void OnTriggerEnter(rw::Collider& other) override;

  bool picked() const { return picked_; }

 private:
  bool picked_ = false;
};
