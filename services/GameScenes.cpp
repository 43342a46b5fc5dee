// Scene loads with game time running, and the note of one that failed.
#include "services/GameScenes.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

// Per engine: a load that failed in one test's game is no notice in the next one's menu.
struct FailedLoad {
  std::optional<std::string> scene;
};

}  // namespace

namespace GameScenes {

void Load(std::string_view name) {
  rw::Time::SetTimeScale(1);
  rw::SceneManager::LoadScene(name);
}

void Reload() {
  rw::Time::SetTimeScale(1);
  rw::SceneManager::LoadScene(rw::SceneManager::GetActiveScene().buildIndex());
}

void NoteFailedLoad(std::string scene) { rw::EngineLocal<FailedLoad>()->scene = std::move(scene); }

std::optional<std::string> TakeFailedLoad() { return std::exchange(rw::EngineLocal<FailedLoad>()->scene, std::nullopt); }

}  // namespace GameScenes
