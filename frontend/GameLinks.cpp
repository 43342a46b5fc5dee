// The menu's link addresses, read from the settings file once per engine.
#include "frontend/GameLinks.h"

#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

struct LoadedLinks {
  std::optional<rw::LinkSettings> links;
};

}  // namespace

const rw::LinkSettings& GameLinks() {
  const auto loaded = rw::EngineLocal<LoadedLinks>();
  if (loaded->links) return *loaded->links;
  loaded->links.emplace();
  if (rw::Engine* engine = rw::Engine::Current()) {
    try {
      loaded->links = rw::Settings::Load(engine->options().contentDir / "settings.json").links;
    } catch (const rw::SettingsError& e) {
      rw::Log::Error("{}", e.what());
    }
  }
  return *loaded->links;
}
