// A slider: a value between a minimum and a maximum, shown as a handle along a track. A mouse or a finger drags
// it; left and right step it while the menu focus rests on it (a Button beside it lets the focus rest there).
#pragma once

#include <vector>

#include "platform/core/EventHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenControl.h"

namespace rw {

class Slider : public ScreenControl {
 public:
  RW_FIELDS(Slider);
  RW_FIELD(float, minValue, 0);
  RW_FIELD(float, maxValue, 1);
  RW_FIELD(float, value, 0);
  // The values it rests on are minValue + k × step (0: anywhere); one key press moves one step (0: a tenth).
  RW_FIELD(float, step, 0);
  RW_FIELD(bool, interactable, true);
  // The rectangle the handle's centre travels across (the slider's own when unset); the handle and the fill are
  // its children, placed by their anchors.
  RW_FIELD(Ref<RectTransform>, area);
  RW_FIELD(Ref<RectTransform>, handle);
  RW_FIELD(Ref<RectTransform>, fill);
  // Run, in order, after the value changed; a handler reads the value from the slider.
  RW_FIELD(std::vector<EventHandler>, onValueChanged);
  // False: a drag tells the handlers once, as the finger lifts (for a value that changes the layout under it).
  RW_FIELD(bool, notifyWhileDragging, true);

  // Clamped and snapped to a step; the handlers run when the value changed.
  void SetValue(float newValue);
  // The same, telling no one: for showing a value that was set elsewhere.
  void SetValueWithoutNotify(float newValue);
  // One step up (+1) or down (-1); returns whether the value changed.
  bool Step(int direction);
  // 0 at the minimum, 1 at the maximum.
  float normalizedValue() const;
  bool CanBeMoved() const;
  bool dragging() const { return pointer_ >= 0; }

  bool PointerDown(int pointerId, const Vec2& canvasPoint) override;
  void PointerMove(int pointerId, const Vec2& canvasPoint) override;
  void PointerUp(int pointerId) override;

  void Awake() override;
  void OnDisable() override;

 private:
  float Snapped(float v) const;
  float ValueAt(const Vec2& canvasPoint) const;
  void Place();
  void Notify();

  int pointer_ = -1;
  float valueAtDown_ = 0;
};

}  // namespace rw
