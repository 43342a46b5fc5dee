// MovingHazard: finding the hazards of a level.
#include "actors/MovingHazard.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

std::vector<MovingHazard*> MovingHazard::Under(rw::Transform& root) {
  return root.gameObject().GetComponentsInChildren<MovingHazard>(true);
}
