// A hurdle's recorded pose. It records where it starts and does not move; any motion of a hurdle is level content.
#pragma once

#include "platform/core/Component.h"

class HurdleMover : public rw::Component {
 public:
  RW_FIELDS(HurdleMover);
  RW_FIELD(rw::Vec3, StartPosition, rw::Vec3(0));
  RW_FIELD(rw::Vec3, EndPosition, rw::Vec3(0));
  RW_FIELD(float, PositionTime, 0);
  RW_FIELD(rw::Quat, StartRotation, {1, 0, 0, 0});
  RW_FIELD(rw::Quat, EndRotation, {1, 0, 0, 0});
  RW_FIELD(float, RotationTime, 0);

  void Start() override;
};
