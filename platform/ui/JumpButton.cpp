// The on-screen hold button: the finger that holds it, the button it gives, and letting it go.
#include "platform/ui/JumpButton.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"

namespace rw {

RW_COMPONENT(JumpButton) {
  t.SinglePerObject();
  t.Op("Release", &JumpButton::Release);
}

namespace {
// Hold buttons that are enabled on active objects.
const std::vector<JumpButton*>& Live() { return InstanceList<JumpButton>::All(); }
}  // namespace

void JumpButton::ReleaseAll() {
  for (JumpButton* b : Live()) b->Release();
}

void JumpButton::OnEnable() {
  live_.Join();
}

void JumpButton::OnDisable() {
  Release();
  live_.Leave();
}

bool JumpButton::PointerDown(int pointerId, const Vec2& canvasPoint) {
  (void)canvasPoint;
  if (IsHeld()) return false;
  pointer_ = pointerId;
  Publish();
  return true;
}

void JumpButton::PointerMove(int pointerId, const Vec2& canvasPoint) {
  (void)pointerId;
  (void)canvasPoint;
}

void JumpButton::PointerUp(int pointerId) {
  if (pointerId == pointer_) Release();
}

void JumpButton::Release() {
  if (!IsHeld()) return;
  pointer_ = -1;
  Publish();
}

void JumpButton::Publish() const {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return;
  const bool held = std::any_of(Live().begin(), Live().end(), [this](const JumpButton* b) {
    return b->IsHeld() && b->buttonName == buttonName;
  });
  engine->input().SetButton(InputSource::OnScreen, buttonName, held);
}

}  // namespace rw
