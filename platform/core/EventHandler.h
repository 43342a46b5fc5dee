// A button's handler: a target object, a component type on it, an operation, and an optional argument.
#pragma once

#include <string>

#include "platform/core/Registry.h"

namespace rw {

class GameObject;

struct EventHandler {
  Ref<GameObject> target;
  std::string component;  // a registered type name, or "GameObject" for SetActive
  std::string op;
  Json arg;               // null when the operation takes none

  // Calls the operation; a target gone or a component missing is logged, never thrown.
  void Invoke() const;
};

template <>
struct FieldCodec<EventHandler> {
  static void Read(EventHandler& out, const Json& j, LoadContext& ctx);
  static Json Write(const EventHandler& h);
  static void Copy(const EventHandler& src, EventHandler& dst, const CloneMap& map);
};

}  // namespace rw
