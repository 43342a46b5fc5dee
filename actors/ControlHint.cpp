// ControlHint: writes one of its two texts into the Text on its object.
#include "actors/ControlHint.h"

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

RW_COMPONENT(ControlHint) {}

void ControlHint::Start() {
  if (gameObject().GetComponent<rw::Text>() == nullptr) {
    rw::Log::Warn("{}: ControlHint needs a Text on its object", gameObject().Path());
  }
  Show();
}

void ControlHint::LateUpdate() { Show(); }

void ControlHint::Show() {
  const int wanted = rw::Input::GamepadConnected() ? 1 : 0;
  if (wanted == shown_) return;
  rw::Text* text = gameObject().GetComponent<rw::Text>();
  if (text == nullptr) return;
  shown_ = wanted;
  text->text = wanted == 1 ? gamepad : keyboard;
}
