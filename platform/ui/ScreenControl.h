// An on-screen control that owns the fingers which go down on it (the joystick, the jump button).
#pragma once

#include "platform/core/Component.h"

namespace rw {

class ScreenControl : public Component {
 public:
  // Points are in canvas units of the control's canvas; `pointerId` is 0 for the mouse, fingers from 1.
  // Returns whether the control took the pointer (a held control refuses a second finger).
  virtual bool PointerDown(int pointerId, const Vec2& canvasPoint) = 0;
  virtual void PointerMove(int pointerId, const Vec2& canvasPoint) = 0;
  virtual void PointerUp(int pointerId) = 0;
  // Colour the renderer multiplies the control's own image by (its held look).
  virtual Color Tint() const { return Color(1); }

  // Warns when nothing on the object can catch a touch (a control needs an image, even a clear one).
  void Start() override;
};

}  // namespace rw
