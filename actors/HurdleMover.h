// A hurdle's recorded pose. It records where it starts and does not move; any motion of a hurdle is level content.
#pragma once

#include "platform/core/Component.h"

class HurdleMover : public rw::Component {
 public:
  rw::Vec3 StartPosition{0};
  rw::Vec3 EndPosition{0};
  float PositionTime = 0;
  rw::Quat StartRotation{1, 0, 0, 0};
  rw::Quat EndRotation{1, 0, 0, 0};
  float RotationTime = 0;

  void Start() override;
};
