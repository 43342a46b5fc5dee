// Button handlers: validated when the scene loads, invoked on a click.
#include "platform/core/EventHandler.h"

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace rw {

// Runs the operation a handler names, and supplies the functions that read, write and copy
// handlers. ReadHandler checks component, operation and argument while loading, then passes the
// target path to ReadRefPath with a callback that stores the object. Invoke looks everything up
// again, since the target may be gone or the component missing by then. kType hands the three
// functions to the field codec.
JsonBox::JsonBox(const Json& value) : value_(value.is_null() ? nullptr : std::make_shared<const Json>(value)) {}

const Json& JsonBox::value() const {
  // An empty box still has to return a reference, so it gives this static null, which outlives the
  // call.
  static const Json kNull;
  return value_ ? *value_ : kNull;
}

void EventHandler::Invoke() const {
  GameObject* object = target.get();
  if (object == nullptr) {
    Log::Warn("handler {}.{}: its target is gone", component, op);
    return;
  }
  // SetActive is called on the object itself, so there is no component to look up; another
  // operation or a non-boolean argument does nothing.
  if (component == "GameObject") {
    if (op == "SetActive" && arg.value().is_boolean()) object->SetActive(arg.value().get<bool>());
    return;
  }
  Component* c = object->GetComponentByTypeName(component);
  if (c == nullptr) {
    Log::Warn("handler {}.{}: {} has no {}", component, op, object->Path(), component);
    return;
  }
  const OpInfo* info = c->type().FindOp(op);
  if (info == nullptr || !ArgMatches(info->arg, arg)) {
    Log::Warn("handler {}.{}: no such operation", component, op);
    return;
  }
  // The lambda reads arg through `this`, so the handler has to be alive when it runs.
  c->RunHook(op, [info, c, this] { info->call(*c, arg); });
}

namespace {

void ReadHandler(void* field, const Json& j, LoadContext& ctx) {
  EventHandler& out = *static_cast<EventHandler*>(field);
  if (!j.is_object()) FailExpected(ctx, "{\"target\", \"component\", \"op\"[, \"arg\"]}", j);
  for (const auto& [key, value] : j.items()) {
    if (key != "target" && key != "component" && key != "op" && key != "arg") {
      ctx.Fail(Format("unknown key '{}' in a handler", Excerpt(key)));
    }
  }
  if (!j.contains("component") || !j["component"].is_string()) ctx.Fail("a handler needs \"component\": string");
  if (!j.contains("op") || !j["op"].is_string()) ctx.Fail("a handler needs \"op\": string");
  out.component = j["component"].get<std::string>();
  out.op = j["op"].get<std::string>();
  // A missing arg and an explicit null both leave an empty box, and WriteHandler then omits the
  // key.
  out.arg = j.contains("arg") ? j["arg"] : Json();
  if (out.component == "GameObject") {
    if (out.op != "SetActive" || !out.arg.value().is_boolean()) {
      ctx.Fail("GameObject handlers are SetActive with true or false");
    }
  } else {
    const TypeInfo* type = Registry::Find(out.component);
    // The next line dereferences type, so this relies on Fail not returning.
    if (type == nullptr) ctx.Fail(Format("unknown component type '{}'", Excerpt(out.component)));
    const OpInfo* op = type->FindOp(out.op);
    if (op == nullptr) ctx.Fail(Format("{} has no operation '{}'", out.component, Excerpt(out.op)));
    if (!ArgMatches(op->arg, out.arg)) {
      ctx.Fail(Format("{}.{} takes {}, found {}", out.component, out.op, ArgKindName(op->arg), BriefJson(out.arg)));
    }
  }
  if (!j.contains("target")) ctx.Fail("a handler needs \"target\": path");
  ctx.Push("target");
  // The callback holds its own copy of the name but writes through a reference to out, so the
  // handler must stay at its address until the callback has run.
  const std::string component = out.component;
  ReadRefPath(j["target"], ctx, [&out, component](GameObject* target) -> std::string {
    out.target = target;
    if (component != "GameObject" && target->GetComponentByTypeName(component) == nullptr) {
      return "has no " + component;
    }
    return {};
  });
  ctx.Pop();
}

Json WriteHandler(const void* field) {
  const EventHandler& h = *static_cast<const EventHandler*>(field);
  Json o = {{"target", h.target ? h.target->Path() : std::string()}, {"component", h.component}, {"op", h.op}};
  if (!h.arg.value().is_null()) o["arg"] = h.arg.value();
  return o;
}

void CopyHandler(const void* source, void* target, const CloneMap& map) {
  const EventHandler& src = *static_cast<const EventHandler*>(source);
  EventHandler& dst = *static_cast<EventHandler*>(target);
  dst = src;
  // The assignment above copied the source's target; a live one is replaced by what the map gives
  // for it.
  if (GameObject* t = src.target.get()) dst.target = map.Map(t);
}

constexpr FieldType HandlerType() {
  FieldType type;
  type.kind = FieldType::Kind::Own;
  type.copy = &CopyHandler;
  type.read = &ReadHandler;
  type.write = &WriteHandler;
  return type;
}

}  // namespace

const FieldType FieldTypeOf<EventHandler>::kType = HandlerType();

}  // namespace rw
