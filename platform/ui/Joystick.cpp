// The on-screen stick: drag state, axes into the on-screen input source, the knob's position.
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiQuery.h"

namespace rw {

// Turns the drag of one finger into two axis values and a knob offset. A press stores the pointer
// and the origin, moves become a vector no longer than 1, and SetValue hands it to the knob and to
// PublishAxes. Axes are worked out from the whole live list, so sticks naming the same axis share
// it.
RW_COMPONENT(Joystick) {
  t.SinglePerObject();
  t.Op("Release", &Joystick::Release);
}

namespace {
// Sticks that are enabled on active objects; the axes are the largest deflection among them.
const std::vector<Joystick*>& Live() { return InstanceList<Joystick>::All(); }
}  // namespace

bool Joystick::AnyDragged() {
  return std::any_of(Live().begin(), Live().end(), [](const Joystick* j) { return j->IsDragged(); });
}

bool Joystick::AnyShown() { return !Live().empty(); }

void Joystick::ReleaseAll() {
  for (Joystick* j : Live()) j->Release();
}

void Joystick::OnEnable() {
  live_.Join();
}

void Joystick::OnDisable() {
  // Released while still in the live list, so that its axes are published as 0; after Leave its
  // names might no longer be written and would keep the last deflection.
  Release();
  live_.Leave();
  PublishAxes();
}

float Joystick::EffectiveRadius() const {
  float r = radius;
  if (r <= 0) {
    const Vec2 size = LayoutRect(gameObject(), ScreenSize()).size();
    r = 0.5f * std::min(size.x, size.y);
  }
  // PointerMove divides by this, so an empty rectangle gives 1 instead of 0.
  return r > 0 ? r : 1;
}

bool Joystick::PointerDown(int pointerId, const Vec2& canvasPoint) {
  if (IsDragged()) return false;
  pointer_ = pointerId;
  origin_ = fromPressPoint ? canvasPoint : LayoutRect(gameObject(), ScreenSize()).center();
  // Taken before PointerMove shifts the knob, since every later position is this rest plus the
  // deflection.
  if (handle) handleRest_ = handle->anchoredPosition;
  PointerMove(pointerId, canvasPoint);
  return true;
}

void Joystick::PointerMove(int pointerId, const Vec2& canvasPoint) {
  if (pointerId != pointer_) return;
  Vec2 v = (canvasPoint - origin_) / EffectiveRadius();
  const float length = glm::length(v);
  // With radius 50, an offset of (60, 80) has length 2 and becomes (0.6, 0.8).
  if (length > 1) v /= length;
  if (length < std::clamp(deadZone, 0.0f, 1.0f)) v = Vec2(0);
  SetValue(v);
}

void Joystick::PointerUp(int pointerId) {
  if (pointerId == pointer_) Release();
}

void Joystick::Release() {
  // An idle stick stops here; one never pressed has no stored rest, and its knob would jump to
  // zero.
  if (!IsDragged()) return;
  pointer_ = -1;
  SetValue(Vec2(0));
}

void Joystick::SetValue(const Vec2& value) {
  value_ = value;
  if (handle) handle->anchoredPosition = handleRest_ + value * EffectiveRadius();
  PublishAxes();
}

void Joystick::PublishAxes() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return;
  // Each axis gets the largest deflection among the sticks that name it; a stick let go gives 0.
  const auto largest = [](const std::string& axis, bool horizontal) {
    float best = 0;
    for (const Joystick* j : Live()) {
      if (!j->IsDragged() || (horizontal ? j->horizontalAxis : j->verticalAxis) != axis) continue;
      const float v = horizontal ? j->value_.x : j->value_.y;
      // Compared by size but kept with its sign: -0.8 beats 0.5, and on a tie the earlier stick
      // stays.
      if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
  };
  for (const Joystick* j : Live()) {
    engine->input().SetAxis(InputSource::OnScreen, j->horizontalAxis, largest(j->horizontalAxis, true));
    engine->input().SetAxis(InputSource::OnScreen, j->verticalAxis, largest(j->verticalAxis, false));
  }
}

}  // namespace rw
