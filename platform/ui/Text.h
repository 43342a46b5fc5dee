// A text label.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace rw {

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 32;
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
};

template <>
struct EnumNames<TextAlign> {
  static constexpr std::array<std::pair<TextAlign, const char*>, 3> kNames{
      {{TextAlign::Left, "Left"}, {TextAlign::Center, "Center"}, {TextAlign::Right, "Right"}}};
};

}  // namespace rw
