// The desktop settings of the running game.
#include "services/DesktopSettings.h"

#include "platform/core/Engine.h"

DesktopSettings& ActiveDesktopSettings() { return *rw::EngineLocal<DesktopSettings>(); }
