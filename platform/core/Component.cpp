// Component enabling and routine ownership.
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rw {

// Keeps a component's enabled flag in step with its Awake, OnEnable and OnDisable hooks, and hands
// its routines to the engine. A fault takes the same path as an ordinary disable, after the
// component's routines are stopped.
int Component::executionOrder() const { return type_ != nullptr ? type_->order : 0; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene& scene = owner_->scene();
  scene.MarkOrderDirty();
  // The flag and the order mark have changed by now, even when no hook runs.
  if (!owner_->activeInHierarchy() || destroyed_ || scene.building()) return;
  if (enabled) {
    if (!awakened_) {
      awakened_ = true;
      RunHook("Awake", [this] { Awake(); });
    }
    // Awake may itself have disabled this component, or switched it off and on again, so both
    // flags are checked anew.
    if (enabled_ && !enabledCalled_) {
      enabledCalled_ = true;
      RunHook("OnEnable", [this] { OnEnable(); });
    }
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    RunHook("OnDisable", [this] { OnDisable(); });
  }
}

void Component::Fault(std::string_view hook, std::string_view what) {
  const std::string typeName = type_ != nullptr ? type_->name : std::string("component");
  if (!faulted_) {
    faulted_ = true;
    Log::Error("{}: {} threw in {}: {}; the {} is disabled", owner_ != nullptr ? owner_->Path() : std::string("?"),
               typeName, hook, what, typeName);
  }
  if (Engine* engine = Engine::Current()) engine->StopRoutines(*this);
  // A fault raised by OnDisable goes no deeper: enabled_ is already false then, so SetEnabled
  // returns at once.
  if (owner_ != nullptr) SetEnabled(false);
}

void Component::StartRoutine(Routine routine) {
  if (!owner_->activeInHierarchy() || destroyed_) {
    Log::Warn("{}: a routine cannot start while the object is inactive", owner_->Path());
    return;
  }
  Engine::Get().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() { Engine::Get().StopRoutines(*this); }

}  // namespace rw
