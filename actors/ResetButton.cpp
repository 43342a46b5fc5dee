// ResetButton: the nudge and the two-second guard on the button's interactable flag.
#include "actors/ResetButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

// Shifts the object tagged "Bullet" by kNudge, then blocks further presses through the Button's
// interactable flag until a timed routine restores it.
RW_COMPONENT(ResetButton) {
  t.SinglePerObject();
  t.Op("ResetButtonFunc", &ResetButton::ResetButtonFunc);
}

void ResetButton::OnEnable() {
  if (guarding_) StartRoutine(ResetbuttonDelay());
}

void ResetButton::ResetButtonFunc() { Nudge("Bullet"); }

void ResetButton::Nudge(std::string_view tag) {
  rw::GameObject* target = rw::FindWithTag(tag);
  // Without a tagged object the button stays interactable and no delay starts.
  if (target == nullptr) return;
  rw::Transform& t = target->transform();
  t.SetLocalPosition(t.localPosition() + kNudge);
  SetInteractable(false);
  guarding_ = true;
  StartRoutine(ResetbuttonDelay());
}

rw::Routine ResetButton::ResetbuttonDelay() {
  co_await rw::WaitSeconds{kGuardSeconds};
  // Cleared only after the full wait, so a routine cut off midway leaves it true for OnEnable to
  // find.
  guarding_ = false;
  SetInteractable(true);
}

void ResetButton::SetInteractable(bool interactable) {
  auto* button = GetComponent<rw::Button>();
  if (button == nullptr) {
    rw::Log::Warn("{}: ResetButton needs a Button on its object", gameObject().Path());
    return;
  }
  button->interactable = interactable;
}
