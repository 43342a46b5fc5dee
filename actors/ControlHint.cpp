// ControlHint: writes one of its two texts into the Text on its object.
#include "actors/ControlHint.h"

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "services/ActiveControls.h"

RW_COMPONENT(ControlHint) {}

void ControlHint::Start() {
  if (gameObject().GetComponent<rw::Text>() == nullptr) {
    rw::Log::Warn("{}: ControlHint needs a Text on its object", gameObject().Path());
  }
  Show();
}

// Works the wanted text out afresh each frame, so a pad coming or going needs no event.
void ControlHint::LateUpdate() { Show(); }

void ControlHint::Show() {
  const bool pad = rw::Input::GamepadConnected();
  std::string wanted = NameControls(pad ? gamepad : keyboard, pad);
  // An empty wanted text equals the initial shown_, so showing_ is what lets that first write
  // through.
  if (showing_ && wanted == shown_) return;
  rw::Text* text = gameObject().GetComponent<rw::Text>();
  // Leaves before recording anything, so the next frame tries again.
  if (text == nullptr) return;
  showing_ = true;
  shown_ = std::move(wanted);
  text->text = shown_;
}
