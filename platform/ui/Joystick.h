// The on-screen stick: a press inside its area starts a drag that gives two named axes in -1..1.
#pragma once

#include <string>

#include "platform/core/InstanceList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenControl.h"

namespace rw {

class Joystick : public ScreenControl {
 public:
  RW_FIELDS(Joystick);
  // Canvas units for a full deflection; 0 or less means half the smaller side of the control's rectangle.
  RW_FIELD(float, radius, 0);
  // Measure from where the finger went down instead of from the control's centre.
  RW_FIELD(bool, fromPressPoint, false);
  // Deflections below this fraction of the radius read as 0.
  RW_FIELD(float, deadZone, 0);
  // The knob, moved with the finger and put back on release.
  RW_FIELD(Ref<RectTransform>, handle);
  RW_FIELD(std::string, horizontalAxis, "Horizontal");
  RW_FIELD(std::string, verticalAxis, "Vertical");

  bool IsDragged() const { return pointer_ >= 0; }
  // x right, y up, within the unit circle.
  Vec2 value() const { return value_; }
  // Lets the stick go as if the finger had lifted.
  void Release();
  // Every live stick lets go.
  static void ReleaseAll();

  // Whether any live stick is being dragged (the game hides its start marker then).
  static bool AnyDragged();
  // Whether any stick is on screen (then the arrows and the d-pad steer instead of moving a menu focus).
  static bool AnyShown();

  bool PointerDown(int pointerId, const Vec2& canvasPoint) override;
  void PointerMove(int pointerId, const Vec2& canvasPoint) override;
  void PointerUp(int pointerId) override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float EffectiveRadius() const;
  void SetValue(const Vec2& value);
  static void PublishAxes();

  int pointer_ = -1;
  Vec2 origin_{0};
  Vec2 value_{0};
  Vec2 handleRest_{0};
  InstanceList<Joystick> live_{this, false};
};

}  // namespace rw
