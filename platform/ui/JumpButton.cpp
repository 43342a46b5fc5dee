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
std::vector<JumpButton*>& Live() {
  static std::vector<JumpButton*> live;
  return live;
}

void Forget(JumpButton* button) {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), button), live.end());
}
}  // namespace

void JumpButton::ReleaseAll() {
  for (JumpButton* b : Live()) b->Release();
}

void JumpButton::OnEnable() {
  if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

void JumpButton::OnDisable() {
  Release();
  Forget(this);
}

JumpButton::~JumpButton() { Forget(this); }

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
