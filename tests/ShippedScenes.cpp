// The content check the game no longer makes at start-up: every scene of the shipped build list builds.
#include <gtest/gtest.h>

#include "platform/core/SceneLoader.h"
#include "tests/EngineFixture.h"

namespace {

class ShippedScenes : public EngineTest {};

// The game builds a scene only when it loads it, and a level only when it is shown, so a broken scene or level
// the player has not reached yet is caught here (and by the game only when reached, with the same message).
TEST_F(ShippedScenes, EverySceneOfTheBuildListBuildsWithEveryLevel) {
  engine.LoadBuildList();
  ASSERT_FALSE(engine.buildList().empty());
  for (int i = 0; i < static_cast<int>(engine.buildList().size()); ++i) {
    const std::string& name = engine.buildList()[static_cast<size_t>(i)].name;
    try {
      auto scene = engine.BuildScene(i);
      ASSERT_NE(scene, nullptr) << name;
      scene->BuildAllDeferred();
    } catch (const rw::ContentError& e) {
      ADD_FAILURE() << name << ": " << e.what();
    }
  }
}

}  // namespace
