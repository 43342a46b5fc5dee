// The player's own settings beyond the three toggles: volumes, the screen, the interface's scale, the palette,
// the ghost and the controls. Kept in their own file in the data directory, apart from the preferences.
#pragma once

#include "services/ControlBindings.h"

struct DesktopSettings {
  int musicVolume = 100;  // percent, 0 to 100; the music toggle still mutes
  int soundVolume = 100;  // percent, 0 to 100; the sound toggle still mutes
  bool fullscreen = false;
  bool vsync = true;
  int interfaceScale = 100;  // percent, 75 to 150
  bool colourSafe = false;   // obstacles and hazards in colours told apart by every eye
  bool ghost = true;         // the best run's ghost rolls beside the ball
  ControlBindings controls = DefaultControlBindings();
  bool operator==(const DesktopSettings&) const = default;
};

// The settings of this run: defaults until the file is read.
DesktopSettings& ActiveDesktopSettings();
