// Which keys and gamepad buttons drive the four remappable actions (roll, jump, pause, back), as the player set
// them; kept in the desktop settings file under "controls".
#pragma once

#include <string>
#include <vector>

#include "platform/core/JsonText.h"

// Filled in as remapping lands; for now only the defaults exist.
struct ControlBindings {
  bool operator==(const ControlBindings&) const = default;
};

ControlBindings DefaultControlBindings();
// `value` is the "controls" member of the settings file; each problem names `place` ("file: /controls/...").
ControlBindings ParseControlBindings(const rw::Json& value, const std::string& place, std::vector<std::string>& problems);
rw::Json SerialiseControlBindings(const ControlBindings& bindings);
