// Hit-testing of the interface: the top-most element under a point, in drawing order.
#pragma once

#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace rw {

// Graphics of every active canvas, bottom first (canvas sorting order, then scene order).
std::vector<Graphic*> GraphicsInDrawOrder(const Scene& scene);
// The top-most graphic that catches hits at this screen point (pixels, y down), or null.
Graphic* HitTest(const Scene& scene, const Vec2& screenPoint, const Vec2& screenSize);
// The button that a tap at the point reaches: the one holding the top-most hit graphic, if it can be clicked.
Button* ButtonAt(const Scene& scene, const Vec2& screenPoint, const Vec2& screenSize);
// The first active, interactable, uncovered button whose handlers call this operation (with this argument, when
// one is given): what a script's press and the menu keys tap.
Button* FindButtonFor(const Scene& scene, const std::string& op, const Json* arg);

}  // namespace rw
