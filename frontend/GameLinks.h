// The addresses the menu opens (the maker's page, the privacy policy, the web site), from the settings file of the
// content the engine runs.
#pragma once

#include "platform/services/Settings.h"

// Read once per run; a settings file that cannot be read is logged and gives empty addresses, which the device
// refuses to open with a line of its own.
const rw::LinkSettings& GameLinks();
