// The random camera: the children are taken when the object starts, then one is drawn from the seeded generator.
#include "actors/RandomCameraActivator.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

// Start binds the first three children to the camera fields and then draws one to activate. The
// draw is also registered as an operation, and it relies on the fields Start has filled.
RW_COMPONENT(RandomCameraActivator) { t.Op("RandomCameraSelection", &RandomCameraActivator::RandomCameraSelection); }

void RandomCameraActivator::Start() {
  rw::Ref<rw::GameObject>* cameras[kCameraCount] = {&Camera1, &Camera2, &Camera3};
  const int children = transform().childCount();
  if (children < kCameraCount) {
    rw::Log::Warn("{}: RandomCameraActivator needs {} children (its cameras), it has {}", gameObject().Path(),
                  kCameraCount, children);
  }
  // Missing children leave null: with two children, Camera3 is empty, and drawing it logs a
  // warning and activates nothing.
  for (int i = 0; i < kCameraCount; ++i) {
    *cameras[i] = i < children ? &transform().GetChild(i)->gameObject() : nullptr;
  }
  RandomCameraSelection();
}

void RandomCameraActivator::RandomCameraSelection() {
  const rw::Ref<rw::GameObject>* cameras[kCameraCount] = {&Camera1, &Camera2, &Camera3};
  // The pick indexes the array, so it must stay within 0 to 2; the warning adds 1 to match the
  // field names.
  const int pick = rw::Random::Range(0, kCameraCount);
  const rw::Ref<rw::GameObject>& chosen = *cameras[pick];
  if (!chosen) {
    rw::Log::Warn("{}: RandomCameraActivator has no camera {} to turn on", gameObject().Path(), pick + 1);
    return;
  }
  chosen->SetActive(true);
}
