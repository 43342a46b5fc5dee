// The mouse and the fingers on a touch screen as pointer events in window points: the mouse is pointer 0,
// each finger down gets the smallest free id from 1 and keeps it until it lifts.
#pragma once

#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/core/Input.h"

namespace rw {

class PointerDevice {
 public:
  // Appends the events this SDL event makes; touch coordinates (0..1) are scaled by `windowSize` (points).
  void HandleEvent(const SDL_Event& e, const Vec2& windowSize, std::vector<PointerEvent>& out);
  int fingersDown() const { return static_cast<int>(fingers_.size()); }

 private:
  int IdFor(SDL_FingerID finger) const;

  std::vector<std::pair<SDL_FingerID, int>> fingers_;
  bool mouseDown_ = false;
};

}  // namespace rw
