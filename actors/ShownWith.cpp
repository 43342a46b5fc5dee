// ShownWith: a CanvasGroup on its own object, opened and closed after the target every frame.
#include "actors/ShownWith.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"

RW_COMPONENT(ShownWith) {}

void ShownWith::Awake() {
  group_ = gameObject().GetComponent<rw::CanvasGroup>();
  if (group_ == nullptr) group_ = gameObject().AddComponent<rw::CanvasGroup>();
  if (!target) rw::Log::Warn("{}: ShownWith has no target; the branch stays as it is", gameObject().Path());
  Follow();
}

void ShownWith::LateUpdate() { Follow(); }

void ShownWith::Follow() {
  if (!target) return;
  const bool shown = target->activeInHierarchy();
  group_->alpha = shown ? 1.0f : 0.0f;
  group_->interactable = shown;
  group_->blocksRaycasts = shown;
}
