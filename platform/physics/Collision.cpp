// The other side of a collision or a ray hit, read through its collider.
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

namespace rw {

GameObject& Collision::gameObject() const { return collider_->gameObject(); }
Transform& Collision::transform() const { return collider_->transform(); }
const std::string& Collision::tag() const { return collider_->gameObject().tag; }

GameObject* RaycastHit::gameObject() const { return collider != nullptr ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider != nullptr ? &collider->transform() : nullptr; }

}  // namespace rw
