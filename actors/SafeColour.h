// A hazard's or helper's colour for the colour-safe palette: while the player's setting is on, the mesh beside it
// takes `safeColor` (hazards orange, helpers blue: a pair every colour vision tells apart), its own colour otherwise.
#pragma once

#include "platform/core/Component.h"

class SafeColour : public rw::Component {
 public:
  RW_FIELDS(SafeColour);
  RW_FIELD(rw::Color, safeColor, {0.902f, 0.380f, 0.0f, 1});

  void Awake() override;
  // Each frame, so the palette follows the switch at once, in the level shown and in any built later.
  void Update() override;

 private:
  rw::Color ownColor_{1};
  bool shownSafe_ = false;
};
