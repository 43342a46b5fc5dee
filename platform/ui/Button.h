// A button: handlers run on a click that reaches it (active, interactable and not covered by another element).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventHandler.h"

namespace rw {

enum class ButtonLook { Normal, Hovered, Pressed, Disabled };

class Button : public Component {
 public:
  RW_FIELDS(Button);
  RW_FIELD(bool, interactable, true);
  RW_FIELD(std::vector<EventHandler>, onClick);
  RW_FIELD(Color, normalColor, {1, 1, 1, 1});
  RW_FIELD(Color, hoveredColor, {0.92f, 0.92f, 0.92f, 1});
  RW_FIELD(Color, pressedColor, {0.75f, 0.75f, 0.75f, 1});
  RW_FIELD(Color, disabledColor, {0.6f, 0.6f, 0.6f, 0.6f});

  // What a tap would do: runs the handlers in order when the button can take the click. Returns whether it ran.
  bool Click();
  // Active in the hierarchy, interactable (its groups too) and enabled.
  bool CanBeClicked() const;
  // Another element drawn above covers the centre of the button.
  bool IsCovered() const;
  bool CallsOperation(std::string_view op, const Json* arg) const;

  ButtonLook look() const;
  bool hovered = false;
  bool pressed = false;
};

// Told of every click that no pointer made (menu keys, scripts, the bot), for this engine: a replay presses those
// again by the button's path, while pointer clicks come back by themselves with the recorded pointer events.
void SetDirectClickListener(std::function<void(Button&)> listener);
// While one lives, clicks are a pointer's (the interface's pointer handling holds one around its clicks).
class PointerClickScope {
 public:
  PointerClickScope();
  ~PointerClickScope();
  PointerClickScope(const PointerClickScope&) = delete;
  PointerClickScope& operator=(const PointerClickScope&) = delete;
};

}  // namespace rw
