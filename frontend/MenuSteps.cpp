// The menu scenes' shared steps.
#include "frontend/MenuSteps.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace MenuSteps {

// Reports gaps in a scene's wiring and keeps list indices within bounds, holding no state of its
// own. A field counts as unset when it writes out as JSON null. Lists are searched one level deep,
// so an empty list logs nothing.
void WarnUnsetReferences(const rw::Component& component) {
  for (const rw::FieldInfo& field : component.type().fields) {
    const rw::Json value = field.write(&component);
    if (value.is_null()) {
      rw::Log::Warn("{}: '{}' is not set", component.type().name, field.name);
      continue;
    }
    if (!value.is_array()) continue;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i].is_null()) rw::Log::Warn("{}: '{}' entry {} is not set", component.type().name, field.name, i);
    }
  }
}

bool Step(int& index, bool isIncrement, int count, std::string_view who, std::string_view what) {
  // Widened before the addition, so a step on from the largest int cannot overflow ahead of the
  // range test.
  const long long target = static_cast<long long>(index) + (isIncrement ? 1 : -1);
  if (target < 0 || target >= count) {
    rw::Log::Warn("{}: {} {} is outside 0..{}; staying on {}", who, what, target, count - 1, index);
    return false;
  }
  index = static_cast<int>(target);
  return true;
}

void SetArrows(const rw::Ref<rw::Button>& back, const rw::Ref<rw::Button>& forward, int index, int count) {
  SetInteractable(back, index > 0);
  SetInteractable(forward, index < count - 1);
}

// With a count of 0 the result is still 0, so check for an empty list before indexing with it.
int Within(int index, int count, std::string_view who, std::string_view what) {
  if (index >= 0 && index < count) return index;
  rw::Log::Warn("{}: {} {} is outside 0..{}; showing {} 0", who, what, index, count - 1, what);
  return 0;
}

}  // namespace MenuSteps
