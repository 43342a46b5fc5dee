// The controls of this run: the active desktop settings' bindings, as the hints name them and as the controls page
// and the script's bind commands change them.
#pragma once

#include <string>

// NameControls with the active settings' controls.
std::string NameControls(const std::string& text, bool pad);
// The active settings' controls changed: applied, and kept.
void ControlsChanged();
