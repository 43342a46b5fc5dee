// The active service set and the doubles that stand in for missing services.
#include "platform/services/ActiveServices.h"

#include "platform/services/InGameRatingPrompt.h"
#include "platform/services/MemoryPrefsStore.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingDevice.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/Settings.h"
#include "platform/services/SimulatedAdvertising.h"

namespace rw {
namespace {

// Holds one process-wide pointer to the service set in use and falls back on a built-in set of
// doubles while it is null. SetActiveServices fills a set's gaps before publishing it, so callers
// can use each service without a null check. ScopedServices swaps in its own set and puts the
// earlier pointer back.
ServiceSet*& ActivePointer() {
  static ServiceSet* active = nullptr;
  return active;
}

ServiceSet& BuiltIn() {
  // Built on first use and then kept, so what the doubles hold carries over between calls.
  static ServiceSet builtIn = [] {
    ServiceSet set;
    FillMissingServices(set);
    return set;
  }();
  return builtIn;
}

}  // namespace

void FillMissingServices(ServiceSet& set) {
  const Settings defaults;
  // Only empty entries are filled; a service the caller supplied stays.
  if (!set.prefs) set.prefs = std::make_unique<MemoryPrefsStore>();
  if (!set.analytics) set.analytics = std::make_unique<RecordingAnalytics>(defaults.analytics.initializeOnStartup);
  if (!set.ads) set.ads = std::make_unique<SimulatedAdvertising>(defaults.ads, defaults.links.storePage);
  if (!set.rating) set.rating = std::make_unique<InGameRatingPrompt>(defaults.rating, defaults.links.storePage);
  if (!set.device) set.device = std::make_unique<RecordingDevice>();
}

void SetActiveServices(ServiceSet* set) {
  if (set != nullptr) FillMissingServices(*set);
  ActivePointer() = set;
}

ServiceSet* ActiveServicesOrNull() { return ActivePointer(); }

ServiceSet& ActiveServices() {
  ServiceSet* active = ActivePointer();
  return active != nullptr ? *active : BuiltIn();
}

ScopedServices::ScopedServices() : ScopedServices(ServiceSet{}) {}

// The earlier pointer is saved before the body replaces it. Nested scopes must end in reverse
// order, or a pointer to a destroyed set could come back.
ScopedServices::ScopedServices(ServiceSet set) : set_(std::move(set)), previous_(ActivePointer()) {
  SetActiveServices(&set_);
  if (Engine* engine = Engine::Current()) ServiceHost::Of(*engine);
}

ScopedServices::~ScopedServices() { ActivePointer() = previous_; }

}  // namespace rw
