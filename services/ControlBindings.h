// Which keys and gamepad buttons drive the remappable actions (roll, jump, pause, back), as the player set them;
// kept in the desktop settings file under "controls", and the rules a remapping keeps.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/JsonText.h"
#include "platform/input/InputBindings.h"

enum class ControlAction { RollUp, RollDown, RollLeft, RollRight, Jump, Pause, Back, kCount };
constexpr size_t kControlActions = static_cast<size_t>(ControlAction::kCount);
// How many keys, and how many pad buttons, one action may have.
constexpr size_t kControlSlots = 2;

struct ControlBinding {
  std::vector<rw::Key> keys;
  std::vector<rw::PadButton> buttons;
  bool operator==(const ControlBinding&) const = default;
};

struct ControlBindings {
  std::array<ControlBinding, kControlActions> actions;
  ControlBinding& operator[](ControlAction a) { return actions[static_cast<size_t>(a)]; }
  const ControlBinding& operator[](ControlAction a) const { return actions[static_cast<size_t>(a)]; }
  bool operator==(const ControlBindings&) const = default;
};

// "Roll up", "Jump": what the player reads.
const char* ControlActionLabel(ControlAction action);
// "rollUp", "jump": the settings file's member and the script's word.
const char* ControlActionName(ControlAction action);
std::optional<ControlAction> ControlActionFromName(std::string_view name);

ControlBindings DefaultControlBindings();
// `value` is the "controls" member of the settings file; each problem names `place` ("file: /controls/...").
ControlBindings ParseControlBindings(const rw::Json& value, const std::string& place, std::vector<std::string>& problems);
rw::Json SerialiseControlBindings(const ControlBindings& bindings);

// Puts `key` in the action's slot (past the last slot adds it). Pressing the key a slot already holds clears the
// slot. Returns why it is refused ("Space is already Jump", "Jump needs a key"), empty when done.
std::string BindControlKey(ControlBindings& bindings, ControlAction action, size_t slot, rw::Key key);
std::string BindControlButton(ControlBindings& bindings, ControlAction action, size_t slot, rw::PadButton button);

// `text` with each "{action}" ("{jump}") replaced by the name of the action's first key in `controls`, or of its
// first pad button when `pad`.
std::string NameControls(const ControlBindings& controls, const std::string& text, bool pad);

// The engine's binding table (platform/input) set from these, so the devices follow them at once.
void ApplyControlBindings(const ControlBindings& bindings);
