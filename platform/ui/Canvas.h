// A screen-space canvas, scaled from a reference resolution; it can be told which camera renders it.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace rw {

class Canvas : public Component {
 public:
  RW_FIELDS(Canvas);
  RW_FIELD(Vec2, referenceResolution, {1920, 1080});
  // 0 matches the width, 1 the height, in between blends (logarithmically).
  RW_FIELD(float, matchWidthOrHeight, 0.5f);
  RW_FIELD(int, sortingOrder, 0);
  RW_FIELD(Ref<Camera>, renderCamera);
  // Canvas units the layouts need from bottom to top; 0 when anything fits. A canvas whose screens spread over
  // most of its height sets it, so a larger interface never stacks them on each other in a wide window.
  RW_FIELD(float, minimumHeight, 0);

  // Screen pixels per canvas unit for a screen of this size, times the interface scale; a scale above 1 is held
  // back as far as needed to keep the canvas at least as wide as the reference is tall, and at least
  // minimumHeight tall.
  float ScaleFactor(const Vec2& screenSize) const;
  // The canvas rectangle in canvas units.
  Rect CanvasRect(const Vec2& screenSize) const;
};

// The player's interface scale (1 as designed, 0.75 .. 1.5): every canvas is drawn, laid out and hit-tested at it.
void SetInterfaceScale(float scale);
float InterfaceScale();

// Rectangle of a UI object in canvas units (its own RectTransform within its parents'), and screen conversion.
Rect LayoutRect(const GameObject& object, const Vec2& screenSize);
Canvas* CanvasOf(const GameObject& object);
// Screen pixels (y down) to canvas units (y up) of the object's canvas.
Vec2 ScreenToCanvas(const Canvas& canvas, const Vec2& screenPoint, const Vec2& screenSize);
Vec2 CanvasToScreen(const Canvas& canvas, const Vec2& canvasPoint, const Vec2& screenSize);

}  // namespace rw
