// Bounce: keeps the normal of the first contact with the ball.
#include "actors/Bounce.h"

#include "platform/physics/Collision.h"
#include "platform/physics/Collider.h"

RW_COMPONENT(Bounce) {}

void Bounce::OnCollisionEnter(const rw::Collision& collision) {
  for (const rw::ContactPoint& contact : collision.contacts()) {
    if (contact.otherCollider != nullptr && contact.otherCollider->gameObject().tag == "Player") {
      hitDir = contact.normal;
      return;
    }
  }
}
