// The flash of a checkpoint as the ball passes it: its glowing banner shows, swells and is gone within half a
// second, where the marker it replaces has just been hidden.
#pragma once

#include "platform/core/Component.h"

class CheckpointPulse : public rw::Component {
 public:
  static constexpr float kSeconds = 0.5f;
  // How much bigger the glow is at the end of its swell.
  static constexpr float kGrowth = 0.4f;

  RW_FIELDS(CheckpointPulse);
  // Hidden until the pulse; shown and scaled from its own size.
  RW_FIELD(rw::Ref<rw::GameObject>, glow);

  void Update() override;

  bool pulsing() const { return pulsing_; }

 private:
  bool passed_ = false;
  bool pulsing_ = false;
  float elapsed_ = 0;
  rw::Vec3 glowScale_{1};
};
