// Button handlers: validated when the scene loads, invoked on a click.
#include "platform/core/EventHandler.h"

#include "platform/core/Component.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace rw {

// Runs one configured call on a scene object and converts that call to and from JSON. Read rejects
// a malformed handler before a click can reach it, Invoke resolves the component afresh on each
// call, and Write and Copy serve saving and cloning. The component name "GameObject" is a special
// case throughout, since it stands for the object itself and allows only SetActive.
void EventHandler::Invoke() const {
  GameObject* object = target.get();
  if (object == nullptr) {
    Log::Warn("handler {}.{}: its target is gone", component, op);
    return;
  }
  if (component == "GameObject") {
    if (op == "SetActive" && arg.is_boolean()) object->SetActive(arg.get<bool>());
    return;
  }
  Component* c = object->GetComponentByTypeName(component);
  if (c == nullptr) {
    Log::Warn("handler {}.{}: {} has no {}", component, op, object->Path(), component);
    return;
  }
  // Checked again at call time because the fields are public and can be set without going through
  // Read.
  const OpInfo* info = c->type().FindOp(op);
  if (info == nullptr || !ArgMatches(info->arg, arg)) {
    Log::Warn("handler {}.{}: no such operation", component, op);
    return;
  }
  // The lambda holds the component and this handler by raw pointer, so both must outlive its run.
  c->RunHook(op, [info, c, this] { info->call(*c, arg); });
}

void FieldCodec<EventHandler>::Read(EventHandler& out, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) FailExpected(ctx, "{\"target\", \"component\", \"op\"[, \"arg\"]}", j);
  // Refusing unknown keys means a misspelt "arg" is reported instead of being silently ignored.
  for (const auto& [key, value] : j.items()) {
    if (key != "target" && key != "component" && key != "op" && key != "arg") {
      ctx.Fail(Format("unknown key '{}' in a handler", Excerpt(key)));
    }
  }
  if (!j.contains("component") || !j["component"].is_string()) ctx.Fail("a handler needs \"component\": string");
  if (!j.contains("op") || !j["op"].is_string()) ctx.Fail("a handler needs \"op\": string");
  out.component = j["component"].get<std::string>();
  out.op = j["op"].get<std::string>();
  // A missing "arg" and an explicit null end up the same, which lets Write leave it out.
  out.arg = j.contains("arg") ? j["arg"] : Json();
  if (out.component == "GameObject") {
    if (out.op != "SetActive" || !out.arg.is_boolean()) ctx.Fail("GameObject handlers are SetActive with true or false");
  } else {
    // The code below relies on ctx.Fail not returning, as type and op are dereferenced right after
    // their null checks.
    const TypeInfo* type = Registry::Find(out.component);
    if (type == nullptr) ctx.Fail(Format("unknown component type '{}'", Excerpt(out.component)));
    const OpInfo* op = type->FindOp(out.op);
    if (op == nullptr) ctx.Fail(Format("{} has no operation '{}'", out.component, Excerpt(out.op)));
    if (!ArgMatches(op->arg, out.arg)) {
      ctx.Fail(Format("{}.{} takes {}, found {}", out.component, out.op, ArgKindName(op->arg), BriefJson(out.arg)));
    }
  }
  if (!j.contains("target")) ctx.Fail("a handler needs \"target\": path");
  ctx.Push("target");
  const std::string component = out.component;
  // The callback returns an empty string to accept the target, or the reason for refusing it. It
  // writes through a reference to out, so out must stay in place until it has run.
  ReadRefPath(j["target"], ctx, [&out, component](GameObject* target) -> std::string {
    out.target = target;
    if (component != "GameObject" && target->GetComponentByTypeName(component) == nullptr) {
      return "has no " + component;
    }
    return {};
  });
  ctx.Pop();
}

Json FieldCodec<EventHandler>::Write(const EventHandler& h) {
  Json o = {{"target", h.target ? h.target->Path() : std::string()}, {"component", h.component}, {"op", h.op}};
  if (!h.arg.is_null()) o["arg"] = h.arg;
  return o;
}

void FieldCodec<EventHandler>::Copy(const EventHandler& src, EventHandler& dst, const CloneMap& map) {
  dst = src;
  // The plain assignment leaves dst pointing at the source's target; the clone map then supplies
  // the one to use. A target already gone is left as copied.
  if (GameObject* t = src.target.get()) dst.target = map.Map(t);
}

}  // namespace rw
