// Mouse and touch events to pointer events.
#include "platform/input/PointerDevice.h"

#include <algorithm>
#include <cmath>

namespace rw {
namespace {
// Where a mouse that left the window is: under no element.
constexpr Vec2 kOutside{-kMaxPointerPoints, -kMaxPointerPoints};

// Points as a pointer event may hold them (a mouse held and dragged far outside the window stays in range).
Vec2 Fit(float x, float y) {
  const auto one = [](float v) { return std::isfinite(v) ? std::clamp(v, -kMaxPointerPoints, kMaxPointerPoints) : 0.0f; };
  return Vec2(one(x), one(y));
}
}  // namespace

// Returns -1 for a finger not being tracked; tracked ones have ids from 1, as 0 is the mouse.
int PointerDevice::IdFor(SDL_FingerID finger) const {
  for (const auto& [f, id] : fingers_) {
    if (f == finger) return id;
  }
  return -1;
}

void PointerDevice::HandleEvent(const SDL_Event& e, const Vec2& windowSize, std::vector<PointerEvent>& out) {
  using Phase = PointerEvent::Phase;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also sends mouse events made up from touches; the fingers speak for themselves.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      out.push_back({0, mouseDown_ ? Phase::Down : Phase::Up,
                     Fit(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      out.push_back({0, Phase::Move, Fit(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE && !mouseDown_) out.push_back({0, Phase::Move, kOutside});
      return;
    case SDL_FINGERDOWN: {
      if (IdFor(e.tfinger.fingerId) >= 0) return;
      int id = 1;
      while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
      // Past the most a run can hold, a finger is not followed.
      if (id > kMaxPointerId) return;
      fingers_.emplace_back(e.tfinger.fingerId, id);
      out.push_back({id, Phase::Down, Fit(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y)});
      return;
    }
    case SDL_FINGERMOTION: {
      const int id = IdFor(e.tfinger.fingerId);
      if (id >= 0) out.push_back({id, Phase::Move, Fit(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y)});
      return;
    }
    case SDL_FINGERUP: {
      const int id = IdFor(e.tfinger.fingerId);
      if (id < 0) return;
      std::erase_if(fingers_, [&e](const auto& f) { return f.first == e.tfinger.fingerId; });
      out.push_back({id, Phase::Up, Fit(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y)});
      return;
    }
    default: return;
  }
}

}  // namespace rw
