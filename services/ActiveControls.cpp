// The active settings' controls, and the script's commands that remap them.
#include "services/ActiveControls.h"

#include <optional>
#include <vector>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"
#include "services/ControlBindings.h"
#include "services/DesktopSettings.h"

namespace {

// "bind ACTION KEY [SLOT]" and "bind-button ACTION BUTTON [SLOT]" remap as the controls page would; a refusal ends
// the script with its message.
template <class T, class FromName, class Binder>
std::string BindCommand(const std::vector<std::string>& a, const char* what, FromName fromName, Binder bind) {
  const std::optional<ControlAction> action = ControlActionFromName(a[0]);
  if (!action) return rw::Format("no action named '{}'", rw::Excerpt(a[0]));
  const std::optional<T> entry = fromName(a[1]);
  if (!entry) return rw::Format("no {} named '{}'", what, rw::Excerpt(a[1]));
  size_t slot = 0;
  if (a.size() > 2) {
    if (a[2] != "0" && a[2] != "1") return rw::Format("the slot is 0 or 1, not '{}'", rw::Excerpt(a[2]));
    slot = a[2] == "1" ? 1 : 0;
  }
  std::string refusal = bind(ActiveDesktopSettings().controls, *action, slot, *entry);
  if (refusal.empty()) ControlsChanged();
  return refusal;
}

[[maybe_unused]] const bool kBindCommands = [] {
  rw::ScriptRunner::AddCommand("bind", 2, 3, [](const std::vector<std::string>& a) {
    return BindCommand<rw::Key>(a, "key", rw::KeyFromName, BindControlKey);
  });
  rw::ScriptRunner::AddCommand("bind-button", 2, 3, [](const std::vector<std::string>& a) {
    return BindCommand<rw::PadButton>(a, "button", rw::PadButtonFromName, BindControlButton);
  });
  return true;
}();

}  // namespace

std::string NameControls(const std::string& text, bool pad) {
  return NameControls(ActiveDesktopSettings().controls, text, pad);
}

void ControlsChanged() {
  ApplyControlBindings(ActiveDesktopSettings().controls);
  // The controls are kept with the other desktop settings, in the one file.
  SaveDesktopSettings();
}
