// The slider: its value, the handle and fill that show it, dragging and stepping.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace rw {

RW_COMPONENT(Slider) { t.SinglePerObject(); }

namespace {
constexpr float kDefaultStepsPerRange = 10;
}  // namespace

void Slider::Awake() {
  if (!std::isfinite(minValue) || !std::isfinite(maxValue) || maxValue < minValue) {
    Log::Warn("{}: Slider range {} to {} is not a range; using 0 to 1", gameObject().Path(), minValue, maxValue);
    minValue = 0;
    maxValue = 1;
  }
  if (!std::isfinite(step) || step < 0) {
    Log::Warn("{}: Slider step {} is not 0 or more; using 0", gameObject().Path(), step);
    step = 0;
  }
  value = Snapped(value);
  Place();
}

void Slider::OnDisable() {
  if (dragging()) PointerUp(pointer_);
}

float Slider::Snapped(float v) const {
  if (!std::isfinite(v)) v = minValue;
  v = std::clamp(v, minValue, maxValue);
  if (step <= 0) return v;
  const float snapped = minValue + std::round((v - minValue) / step) * step;
  // The top of a range that is no whole number of steps stays reachable.
  return std::min(snapped, maxValue);
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  return range > 0 ? std::clamp((value - minValue) / range, 0.0f, 1.0f) : 0.0f;
}

bool Slider::CanBeMoved() const { return isActiveAndEnabled() && interactable && GroupInteractable(gameObject()); }

void Slider::SetValueWithoutNotify(float newValue) {
  value = Snapped(newValue);
  Place();
}

void Slider::SetValue(float newValue) {
  const float before = value;
  SetValueWithoutNotify(newValue);
  if (value != before) Notify();
}

bool Slider::Step(int direction) {
  if (!CanBeMoved() || direction == 0) return false;
  const float size = step > 0 ? step : (maxValue - minValue) / kDefaultStepsPerRange;
  const float before = value;
  SetValue(value + (direction > 0 ? size : -size));
  return value != before;
}

void Slider::Notify() {
  // Copied: a handler may change the list (or load a scene) while we run it.
  const std::vector<EventHandler> handlers = onValueChanged;
  for (const EventHandler& h : handlers) h.Invoke();
}

float Slider::ValueAt(const Vec2& canvasPoint) const {
  const GameObject& travel = area ? area->gameObject() : gameObject();
  const Rect rect = LayoutRect(travel, ScreenSize());
  const float width = rect.size().x;
  const float t = width > 0 ? std::clamp((canvasPoint.x - rect.min.x) / width, 0.0f, 1.0f) : 0.0f;
  return minValue + t * (maxValue - minValue);
}

bool Slider::PointerDown(int pointerId, const Vec2& canvasPoint) {
  if (!CanBeMoved()) return false;
  // The latest finger takes it over: one whose lift was lost (the input let go of it) never holds it for good.
  if (!dragging()) valueAtDown_ = value;
  pointer_ = pointerId;
  PointerMove(pointerId, canvasPoint);
  return true;
}

void Slider::PointerMove(int pointerId, const Vec2& canvasPoint) {
  if (pointerId != pointer_) return;
  if (notifyWhileDragging) {
    SetValue(ValueAt(canvasPoint));
  } else {
    SetValueWithoutNotify(ValueAt(canvasPoint));
  }
}

void Slider::PointerUp(int pointerId) {
  if (pointerId != pointer_) return;
  pointer_ = -1;
  if (!notifyWhileDragging && value != valueAtDown_) Notify();
}

void Slider::Place() {
  const float t = normalizedValue();
  if (handle) {
    handle->anchorMin.x = t;
    handle->anchorMax.x = t;
  }
  if (fill) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = t;
  }
}

}  // namespace rw
