// A button: handlers run on a click that reaches it (active, interactable and not covered by another element).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventHandler.h"
#include "platform/core/InstanceList.h"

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
  // A screen's main button: the keys' and pads' focus goes to it when it rests on no shown button, so the first
  // Enter does what the screen is for. 0 never takes it by itself; of several shown, the highest number wins.
  RW_FIELD(int, defaultFocus, 0);
  // Its panel's way out, pressed by the back key (Escape, the pad's B) while it can be tapped.
  RW_FIELD(bool, cancel, false);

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

 private:
  InstanceList<Button> live_{this};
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
