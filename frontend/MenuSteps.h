// Small steps the menu scenes share: one warning per reference the scene left unset, showing what a field points
// at, and an index that steps through a list without ever leaving it.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace MenuSteps {

// Logs "<Type>: '<field>' is not set" for every reference field the scene left empty (and every empty entry of a
// list of them), once, when the controller wakes; the steps then pass over what is missing instead of failing.
void WarnUnsetReferences(const rw::Component& component);

inline void Show(const rw::Ref<rw::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

inline void SetInteractable(const rw::Ref<rw::Button>& button, bool interactable) {
  if (button) button->interactable = interactable;
}

// Moves `index` one entry on (or back) when the entry exists. A step that would leave 0..count-1 is refused with
// the line "<who>: <what> <target> is outside 0..<count-1>; staying on <index>" and changes nothing.
bool Step(int& index, bool isIncrement, int count, std::string_view who, std::string_view what);

// The back arrow takes taps while there is an entry before `index`, the forward arrow while there is one after it.
void SetArrows(const rw::Ref<rw::Button>& back, const rw::Ref<rw::Button>& forward, int index, int count);

// An index read from the preferences or the scene that lies outside 0..count-1 is logged and the first entry used.
int Within(int index, int count, std::string_view who, std::string_view what);

}  // namespace MenuSteps
