// A button's handler: a target object, a component type on it, an operation, and an optional argument.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/Registry.h"

namespace rw {

class GameObject;

// A json value kept behind a pointer, so that a class holding one needs only json's forward declarations; null when
// none was given. Never changed in place: a copy shares it, an assignment replaces it.
class JsonBox {
 public:
  JsonBox() = default;
  JsonBox(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): null, as Json(nullptr)
  JsonBox(const Json& value);  // NOLINT(google-explicit-constructor): stands for the value
  const Json& value() const;
  operator const Json&() const { return value(); }  // NOLINT(google-explicit-constructor)

 private:
  std::shared_ptr<const Json> value_;
};

struct EventHandler {
  Ref<GameObject> target;
  std::string component;  // a registered type name, or "GameObject" for SetActive
  std::string op;
  JsonBox arg;            // null when the operation takes none

  // Calls the operation; a target gone or a component missing is logged, never thrown.
  void Invoke() const;
};

// Its codec is its own, in EventHandler.cpp.
template <>
struct FieldTypeOf<EventHandler> {
  static const FieldType kType;
};

}  // namespace rw
