// Layout of a user-interface element: anchors and pivot in its parent's rectangle, in canvas units.
#pragma once

#include "platform/core/Component.h"

namespace rw {

struct Rect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
 public:
  RW_FIELDS(RectTransform);
  RW_FIELD(Vec2, anchorMin, {0.5f, 0.5f});
  RW_FIELD(Vec2, anchorMax, {0.5f, 0.5f});
  RW_FIELD(Vec2, pivot, {0.5f, 0.5f});
  RW_FIELD(Vec2, anchoredPosition, Vec2(0));
  RW_FIELD(Vec2, sizeDelta, {100, 100});

  // In canvas units, y up, origin at the canvas's bottom left.
  Rect ComputeRect(const Rect& parentRect) const;
};

}  // namespace rw
