// Builds the desktop game's service set, and reports it for dumps.
#include "platform/services/DesktopServices.h"

#include "platform/services/DesktopDevice.h"
#include "platform/services/FileAnalyticsBackend.h"
#include "platform/services/FilePrefsStore.h"
#include "platform/services/InGameRatingPrompt.h"
#include "platform/services/MemoryPrefsStore.h"
#include "platform/services/SimulatedAdvertising.h"

namespace rw {

// Turns the settings and the command-line options into one owned set of services, and later
// flattens such a set into JSON. Options win over settings, and an empty data directory switches
// preferences and analytics to memory together, so a run never has one on disk without the other.
// The dump reads through the set's pointers alone, so it works the same for either choice.
ServiceSet MakeDesktopServices(const Settings& settings, const DesktopServiceOptions& options) {
  ServiceSet set;
  if (options.dataDir.empty()) {
    // No directory could be had: the run keeps its values and events in memory (the data directory said so).
    set.prefs = std::make_unique<MemoryPrefsStore>();
    set.analytics = std::make_unique<RecordingAnalytics>(settings.analytics.initializeOnStartup, options.clock);
  } else {
    // The store acts on its start mode inside the constructor, so the old file is loaded or its
    // reset attempted before any other service is built.
    set.prefs = std::make_unique<FilePrefsStore>(
        options.dataDir, options.reset ? FilePrefsStore::StartMode::Reset : FilePrefsStore::StartMode::Load);
    set.analytics = std::make_unique<FileAnalyticsBackend>(options.dataDir, settings.analytics.initializeOnStartup,
                                                           options.clock);
  }
  // Worked on as a copy, since the settings are const and the option overrides only the outcome.
  AdSettings ads = settings.ads;
  if (options.adsOutcome) ads.outcome = *options.adsOutcome;
  set.ads = std::make_unique<SimulatedAdvertising>(ads, settings.links.storePage);
  set.rating = std::make_unique<InGameRatingPrompt>(settings.rating, settings.links.storePage);
  auto device = std::make_unique<DesktopDevice>(options.headless ? DesktopDevice::Links::RecordOnly
                                                                 : DesktopDevice::Links::Open);
  // Either side can take the device offline: a setting of false stays false without --offline. Set
  // while the pointer still has the concrete type, before the set takes ownership.
  device->SetInternetReachable(settings.device.internetReachable && !options.offline);
  set.device = std::move(device);
  return set;
}

nlohmann::json ServicesDump(const ServiceSet& set) {
  nlohmann::json out;
  // Created even without a store, so readers find an empty object here; a missing ads, rating or
  // device service leaves its key out instead.
  out["prefs"] = nlohmann::json::object();
  if (set.prefs) {
    for (const auto& [key, value] : set.prefs->All()) out["prefs"][key] = value;
  }
  out["analytics"] = nlohmann::json::array();
  if (set.analytics) {
    for (const AnalyticsEvent& e : set.analytics->Sent()) {
      out["analytics"].push_back({{"time", e.time}, {"event", e.name}, {"data", e.data}});
    }
  }
  if (set.ads) {
    // Starts as an explicit array so that a run without requests dumps [] and not null.
    nlohmann::json requests = nlohmann::json::array();
    for (const AdRequest& r : set.ads->Requests()) requests.push_back({{"nonPersonalised", r.nonPersonalised}});
    out["ads"] = {{"initialized", set.ads->IsInitialized()}, {"requests", requests}};
  }
  if (set.rating) out["rating"] = {{"showing", set.rating->IsShowing()}};
  if (set.device) {
    out["device"] = {{"internetReachable", set.device->IsInternetReachable()},
                     {"vibrations", set.device->Vibrations()},
                     {"openedUrls", set.device->OpenedUrls()}};
  }
  return out;
}

}  // namespace rw
