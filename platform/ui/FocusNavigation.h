// Moving a keyboard or gamepad focus between the clickable buttons on screen.
#pragma once

#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

namespace rw {

// The candidate nearest to `from` in `direction` (any length; screen points, y down), or -1 when none lies
// that way. Nearness weighs a sideways offset twice as much as the distance along the direction.
int NearestInDirection(const std::vector<Vec2>& centres, const Vec2& from, const Vec2& direction);
// Buttons a focus can rest on: clickable and not covered, in scene order.
void FocusableButtons(const Scene& scene, std::vector<Button*>& out);
// Centre of a button in screen points.
Vec2 ButtonCentre(const Button& button, const Vec2& screenSize);

}  // namespace rw
