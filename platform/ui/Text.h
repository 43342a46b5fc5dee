// A text label.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace rw {

enum class TextAlign { Left, Center, Right };

template <>
struct EnumNames<TextAlign> {
  static constexpr std::array<std::pair<TextAlign, const char*>, 3> kNames{
      {{TextAlign::Left, "Left"}, {TextAlign::Center, "Center"}, {TextAlign::Right, "Right"}}};
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  RW_FIELDS(Text, Graphic);
  RW_FIELD(std::string, text);
  RW_FIELD(float, fontSize, 32);
  RW_FIELD(TextAlign, alignment, TextAlign::Center);
  RW_FIELD(bool, bold, false);
  // A copy drawn first in this colour, moved by the offset (canvas units, right and down): it keeps light text
  // readable over a bright sky or floor. Transparent for none.
  RW_FIELD(Color, shadowColor, {0, 0, 0, 0});
  RW_FIELD(Vec2, shadowOffset, {3, 3});
};

}  // namespace rw
