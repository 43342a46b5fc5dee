// The nearest-button rule of menu navigation.
#include "platform/ui/FocusNavigation.h"

#include <cmath>

#include "platform/ui/Canvas.h"

namespace rw {
namespace {
// Picks the button a focus moves to. FocusableButtons walks the scene depth first for candidates,
// ButtonCentre turns each into a screen point, and NearestInDirection returns an index into the
// list of points it was given. That list must keep the order of the buttons for the index to name
// the right one.
constexpr float kSidewaysWeight = 2;
constexpr float kMinAlong = 1;  // points; a button level with the focus is not "in" that direction
}  // namespace

int NearestInDirection(const std::vector<Vec2>& centres, const Vec2& from, const Vec2& direction) {
  const float length = glm::length(direction);
  // Written as a negation so that a NaN length is turned away along with a zero one.
  if (!(length > 0)) return -1;
  const Vec2 dir = direction / length;
  int best = -1;
  float bestCost = 0;
  for (size_t i = 0; i < centres.size(); ++i) {
    const Vec2 d = centres[i] - from;
    const float along = glm::dot(d, dir);
    if (along < kMinAlong) continue;
    const float sideways = std::abs(d.x * dir.y - d.y * dir.x);
    // A button 100 points straight ahead costs 100; one 40 ahead and 40 aside costs 120 and loses.
    // On a tie the earlier candidate stays.
    const float cost = along + kSidewaysWeight * sideways;
    if (best < 0 || cost < bestCost) {
      best = static_cast<int>(i);
      bestCost = cost;
    }
  }
  return best;
}

namespace {
void Collect(const GameObject& object, std::vector<Button*>& out) {
  // An inactive object ends the walk for its whole branch.
  if (!object.activeInHierarchy()) return;
  if (Button* b = object.GetComponent<Button>(); b != nullptr && b->CanBeClicked() && CanvasOf(object) != nullptr &&
                                                 !b->IsCovered()) {
    out.push_back(b);
  }
  for (const Transform* child : object.transform().children()) Collect(child->gameObject(), out);
}
}  // namespace

void FocusableButtons(const Scene& scene, std::vector<Button*>& out) {
  out.clear();
  for (const GameObject* root : scene.roots()) Collect(*root, out);
}

Vec2 ButtonCentre(const Button& button, const Vec2& screenSize) {
  const Canvas* canvas = CanvasOf(button.gameObject());
  const Vec2 centre = LayoutRect(button.gameObject(), screenSize).center();
  return canvas != nullptr ? CanvasToScreen(*canvas, centre, screenSize) : centre;
}

}  // namespace rw
