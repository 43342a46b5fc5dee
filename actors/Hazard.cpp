// Hazard: the marker, and switching a level's hazards off for the runs that show what they cost.
#include "actors/Hazard.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

RW_COMPONENT(Hazard) {}

std::vector<Hazard*> Hazard::Under(rw::Transform& root) {
  return root.gameObject().GetComponentsInChildren<Hazard>(true);
}

std::vector<rw::Collider*> Hazard::SolidCollidersUnder(rw::Transform& root) {
  std::vector<rw::Collider*> out;
  for (Hazard* hazard : Under(root)) {
    for (rw::Collider* collider : hazard->gameObject().GetComponentsInChildren<rw::Collider>(true)) {
      if (!collider->isTrigger) out.push_back(collider);
    }
  }
  return out;
}

int Hazard::SwitchOffUnder(rw::Transform& root) {
  int count = 0;
  for (rw::Collider* collider : SolidCollidersUnder(root)) {
    if (!collider->enabled()) continue;
    collider->SetEnabled(false);
    ++count;
  }
  return count;
}
