// The reset button of the HUD: hops a stuck object up and forward, then stays off for two seconds of game time.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class ResetButton : public rw::Component {
 public:
  static constexpr double kGuardSeconds = 2;
  // Added to the nudged object's local position: up, and forward in its parent's space.
  static constexpr rw::Vec3 kNudge{0, 3, 2};

  void OnEnable() override;

  // The click handler of the button on this object: nudges the object tagged "Bullet".
  void ResetButtonFunc();

  rw::Routine ResetbuttonDelay();

 private:
  void Nudge(std::string_view tag);
  void SetInteractable(bool interactable);

  // The button is off for its delay; a hide cuts the delay short, so showing the button again starts it anew.
  bool guarding_ = false;
};
