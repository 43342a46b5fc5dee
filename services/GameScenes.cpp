// Scene loads with game time running.
#include "services/GameScenes.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace GameScenes {

void Load(std::string_view name) {
  rw::Time::SetTimeScale(1);
  rw::SceneManager::LoadScene(name);
}

void Reload() {
  rw::Time::SetTimeScale(1);
  rw::SceneManager::LoadScene(rw::SceneManager::GetActiveScene().buildIndex());
}

}  // namespace GameScenes
