// HurdleMover: the start pose is recorded; the end pose and the times are kept for content but read by nothing.
#include "actors/HurdleMover.h"

RW_COMPONENT(HurdleMover) {}

void HurdleMover::Start() {
  StartPosition = transform().position();
  StartRotation = transform().rotation();
}
