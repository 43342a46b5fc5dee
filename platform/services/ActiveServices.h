// The service set that the facades (PlayerPrefs, Analytics, Ads, Rating, DeviceServices) forward to.
// The engine makes its own set active; until then, and in plain unit tests, in-memory doubles answer.
#pragma once

#include "platform/services/Services.h"

namespace rw {

// Fills the missing entries of set with in-memory doubles, so that none is ever null.
void FillMissingServices(ServiceSet& set);

// Makes set the active one (filling its missing entries); nullptr returns to the built-in doubles.
// The caller keeps set alive while it is active.
void SetActiveServices(ServiceSet* set);
ServiceSet& ActiveServices();
// The set made active, or null while the built-in doubles answer.
ServiceSet* ActiveServicesOrNull();

// For tests: a fresh set of doubles, active for the scope's life; the previous set comes back afterwards. With an
// engine running, its service host serves them (callbacks in the frame, records in the dump).
class ScopedServices {
 public:
  ScopedServices();
  explicit ScopedServices(ServiceSet set);
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

  ServiceSet& set() { return set_; }

 private:
  ServiceSet set_;
  ServiceSet* previous_;
};

}  // namespace rw
