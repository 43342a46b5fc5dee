// The player's own settings beyond the three toggles: volumes, the screen, the interface's scale, the palette,
// the ghost, smooth edges and the controls. Kept in their own file in the data directory, apart from the preferences.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/AntiAliasing.h"
#include "services/ControlBindings.h"

namespace rw {
class Window;
}

// Off on a first run: on the software renderer these machines draw with, either way of smoothing costs more of a
// frame than its budget has left (the README's bench section has the figures); a player with a real GPU switches
// it on.
inline constexpr rw::AntiAliasing kDefaultAntiAliasing = rw::AntiAliasing::Off;

struct DesktopSettings {
  int musicVolume = 100;  // percent, 0 to 100; the music toggle still mutes
  int soundVolume = 100;  // percent, 0 to 100; the sound toggle still mutes
  bool fullscreen = false;
  bool vsync = true;
  int interfaceScale = 100;  // percent, 75 to 150
  bool colourSafe = false;   // obstacles and hazards in colours told apart by every eye
  bool ghost = true;         // the best run's ghost rolls beside the ball
  rw::AntiAliasing antiAliasing = kDefaultAntiAliasing;
  ControlBindings controls = DefaultControlBindings();
  bool operator==(const DesktopSettings&) const = default;
};

// The settings of this run: defaults until the file is read.
DesktopSettings& ActiveDesktopSettings();

inline constexpr const char* kDesktopSettingsFileName = "options.json";
inline constexpr int kSmallestInterfaceScale = 75;
inline constexpr int kLargestInterfaceScale = 150;

struct ParsedDesktopSettings {
  DesktopSettings settings;
  // What made the file damaged, each naming the file and the place ("options.json: /musicVolume: expected a whole
  // number 0 to 100"); those entries keep their defaults.
  std::vector<std::string> problems;
  // Values brought into range; the file is not damaged by them.
  std::vector<std::string> warnings;
};

ParsedDesktopSettings ParseDesktopSettings(std::string_view text, const std::string& fileName);
std::string SerialiseDesktopSettings(const DesktopSettings& settings);

// Reads options.json of the data directory into ActiveDesktopSettings() and applies what the command line does not
// decide (the volumes, smooth edges and the interface scale). A damaged file is reported, kept aside and replaced by what could
// be read; a missing one means defaults, and so does an unreadable one, which is left where it is.
void LoadDesktopSettings();
// Writes the settings this run changed to the file, under a lock, over what the file holds then (another instance's
// changes stay), as one step a crash cannot tear. Call it after every change (the settings page does; so does the
// controls page after a remapping). False when it could not (logged once; the changes wait for the next save), or
// when the run keeps no data directory.
bool SaveDesktopSettings();
// Hands the volumes, smooth edges and the interface scale of ActiveDesktopSettings() to the audio, the renderer and
// the interface.
void ApplyDesktopSettings();
// F11 is the window's own key; with this the settings follow the window's fullscreen, so the Fullscreen switch
// shows what the window does and the next launch opens as the player left it.
void FollowWindowFullscreen(rw::Window& window);
