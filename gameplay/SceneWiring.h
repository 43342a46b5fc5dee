// The controller's parts reach the scene through the objects the content wired to its fields; one left unset is
// named after its field, never followed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace wiring {

inline void WarnUnset(const rw::Component& owner, const auto& field) {
  rw::Log::Warn("GamePlay: '{}' is not set", rw::FieldName(owner, field));
}

inline void SetShown(const rw::Component& owner, const rw::Ref<rw::GameObject>& object, bool shown) {
  if (!object) {
    WarnUnset(owner, object);
    return;
  }
  object->SetActive(shown);
}

inline bool Shown(const rw::Ref<rw::GameObject>& object) { return object && object->activeInHierarchy(); }

}  // namespace wiring
