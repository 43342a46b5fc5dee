// The marker of an object whose level children are to be tidied (names, tags, mesh colliders). It has no step in
// the game: `rollway --tidy FILE` does the tidying on the content file that carries it (actors/LevelTidy.h).
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

class validateMe : public rw::Component {
 public:
  RW_FIELDS(validateMe);
  // Kept for content; the tidying reads none of them.
  RW_FIELD(rw::Ref<rw::GameObject>, Cyl);
  RW_FIELD(rw::Ref<rw::GameObject>, obj);

 private:
  [[maybe_unused]] rw::Ref<rw::HingeJoint> hinge_;
  [[maybe_unused]] rw::Ref<rw::MeshCollider> meshCollider_;
  [[maybe_unused]] rw::Ref<rw::Rigidbody> body_;
};
