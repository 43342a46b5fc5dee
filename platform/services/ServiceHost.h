// The outside services as a part of the engine: their due callbacks run once a frame after the routines, their
// records go into the state dump, and a set the host holds is the active one while it lives.
#pragma once

#include <optional>

#include "platform/core/Engine.h"
#include "platform/services/Services.h"

namespace rw {

class ServiceHost : public Subsystem {
 public:
  // Serves whatever set is active (a test's doubles) until it is given one to hold.
  explicit ServiceHost(Engine& engine);
  ~ServiceHost() override;
  ServiceHost(const ServiceHost&) = delete;
  ServiceHost& operator=(const ServiceHost&) = delete;

  // The engine's host, made on first use.
  static ServiceHost& Of(Engine& engine) { return engine.Ensure<ServiceHost>(engine); }
  // Keeps `set` and makes it the active one; the set active before comes back when the host goes.
  void Hold(ServiceSet set);

  // The set that answers now.
  ServiceSet& set();
  // After the engine's other parts (the audio, the input), as the callbacks may act on what they left.
  int Priority() const override { return 1000; }
  void Tick(double realDelta) override;

 private:
  std::optional<ServiceSet> held_;
  ServiceSet* previous_ = nullptr;
};

}  // namespace rw
