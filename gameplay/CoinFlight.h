// Coins flying from the completion panel's count into the balance at the top right, for as long as a count-up
// holds coins back from the shown balance: the balance then rises as they land.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class CoinFlight : public rw::Component {
 public:
  // Seconds a coin takes from the panel to the balance.
  static constexpr float kFlightSeconds = 0.55f;
  // How high a coin's path bows above the straight line, in canvas units.
  static constexpr float kArc = 120;

  RW_FIELDS(CoinFlight);
  // Where the coins leave and where they land: anchors and positions as a RectTransform takes them, so each end
  // keeps to its own corner of the screen whatever its shape.
  RW_FIELD(rw::Vec2, fromAnchor, {0.5f, 0.5f});
  RW_FIELD(rw::Vec2, fromPosition, {0, 0});
  RW_FIELD(rw::Vec2, toAnchor, {1, 1});
  RW_FIELD(rw::Vec2, toPosition, {0, 0});

  // The coins are this object's children, hidden between flights and spread along the flight while one lasts.
  void Update() override;

  bool flying() const { return flying_; }

 private:
  void Place(rw::GameObject& coin, float along) const;

  bool flying_ = false;
  float clock_ = 0;
};
