// The services' place in the frame and in the dump.
#include "platform/services/ServiceHost.h"

#include "platform/services/ActiveServices.h"
#include "platform/services/DesktopServices.h"

namespace rw {

// Ties the active services to the engine: each dump section looks up the active set when it is
// asked, and Tick does so on each call, so a set swapped in later is picked up by both.
ServiceHost::ServiceHost(Engine& engine) {
  for (const char* key : {"prefs", "analytics", "ads", "rating", "device"}) {
    engine.AddDumpContributor(key, [key] { return ServicesDump(ActiveServices())[key]; });
  }
}

ServiceHost::~ServiceHost() {
  // A set made active by someone else since then is left in place.
  if (held_ && &ActiveServices() == &*held_) SetActiveServices(previous_);
}

void ServiceHost::Hold(ServiceSet set) {
  // Only the first call notes the set to restore; on a second, the active one may be the host's
  // own.
  if (!held_) previous_ = ActiveServicesOrNull();
  held_ = std::move(set);
  SetActiveServices(&*held_);
}

ServiceSet& ServiceHost::set() { return ActiveServices(); }

void ServiceHost::Tick(double realDelta) {
  ServiceSet& s = set();
  s.ads->Tick(realDelta);
  s.rating->Tick(realDelta);
}

}  // namespace rw
