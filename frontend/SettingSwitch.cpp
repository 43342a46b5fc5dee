// The settings toggles' shown state, and the keyboard focus handed from the state going down to the one coming up.
#include "frontend/SettingSwitch.h"

#include "frontend/MenuSteps.h"
#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiInput.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

RW_COMPONENT(SettingSwitch) { t.SinglePerObject(); }

namespace {

bool IsSetting(const std::string& key) {
  return key == PrefKeys::kSound || key == PrefKeys::kMusic || key == PrefKeys::kVibrate;
}

// The focus rests on a button of `from` (or on `from` itself).
bool HoldsFocus(const rw::UiInput& ui, const rw::GameObject& from) {
  const rw::Button* focus = ui.focus();
  return focus != nullptr && focus->transform().IsChildOf(from.transform());
}

}  // namespace

void SettingSwitch::Awake() {
  MenuSteps::WarnUnsetReferences(*this);
  if (!IsSetting(key)) {
    rw::Log::Warn("{}: SettingSwitch key '{}' is not a setting (\"Sound\", \"Music\" or \"Vibrate\"); it shows nothing",
                  gameObject().Path(), rw::Excerpt(key));
    SetEnabled(false);
  }
}

void SettingSwitch::Update() {
  if (!onState || !offState) return;
  bool on = false;
  switch (GamePrefs::ReadSetting(key.c_str())) {
    case SettingState::On: on = true; break;
    case SettingState::Off: on = false; break;
    case SettingState::Other: return;
  }
  rw::GameObject& up = on ? *onState : *offState;
  rw::GameObject& down = on ? *offState : *onState;
  if (up.activeSelf() && !down.activeSelf()) return;
  rw::UiInput* ui = rw::Engine::Get().Find<rw::UiInput>();
  const bool handOver = ui != nullptr && HoldsFocus(*ui, down);
  down.SetActive(false);
  up.SetActive(true);
  if (handOver) ui->SetFocus(up.GetComponentInChildren<rw::Button>());
}
