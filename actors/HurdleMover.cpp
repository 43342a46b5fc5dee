// HurdleMover: the start pose is recorded; the end pose and the times are kept for content but read by nothing.
#include "actors/HurdleMover.h"

RW_COMPONENT(HurdleMover) {
  t.Field("StartPosition", &HurdleMover::StartPosition);
  t.Field("EndPosition", &HurdleMover::EndPosition);
  t.Field("PositionTime", &HurdleMover::PositionTime);
  t.Field("StartRotation", &HurdleMover::StartRotation);
  t.Field("EndRotation", &HurdleMover::EndRotation);
  t.Field("RotationTime", &HurdleMover::RotationTime);
}

void HurdleMover::Start() {
  StartPosition = transform().position();
  StartRotation = transform().rotation();
}
