// Keeps the coin-count sounds silent while the rating prompt's pop-up is shown, and audible again once it closes.
#pragma once

#include "platform/core/Component.h"

class RateUsSoundIssue : public rw::Component {
 public:
  void Update() override;
  void OnDisable() override;
};
