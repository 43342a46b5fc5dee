// The ways the 3D picture's edges can be smoothed, as a setting names them; kept apart from the pass that draws
// them, so that settings code never sees GL.
#pragma once

#include <optional>
#include <string_view>

namespace rw {

enum class AntiAliasing { Off, Fxaa, Multisample };

// The names the settings file uses: "off", "fxaa", "msaa".
const char* AntiAliasingName(AntiAliasing mode);
std::optional<AntiAliasing> AntiAliasingFromName(std::string_view name);

// The mode the next frames are drawn in (a setting; off until it is set).
void SetAntiAliasing(AntiAliasing mode);
AntiAliasing CurrentAntiAliasing();

}  // namespace rw
