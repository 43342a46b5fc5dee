// Builds the desktop game's service set from the settings and the command line, and reports it for dumps.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/services/RecordingAnalytics.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"

namespace rw {

struct DesktopServiceOptions {
  std::filesystem::path dataDir;          // from ResolveDataDir; empty: nothing is kept on disk
  bool headless = false;                  // links are recorded, not opened
  bool reset = false;                     // --reset
  bool offline = false;                   // --offline
  std::optional<AdOutcome> adsOutcome;    // --ads fill|no-fill|fail, over the setting
  RecordingAnalytics::Clock clock;        // the engine's real clock, for the events' times
};

ServiceSet MakeDesktopServices(const Settings& settings, const DesktopServiceOptions& options);

// For the state dump: every stored key with its value, the analytics events of the run in order, the ad
// requests, the device's records.
nlohmann::json ServicesDump(const ServiceSet& set);

}  // namespace rw
