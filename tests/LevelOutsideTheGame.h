// A level loaded outside the gameplay scene: a content directory that sees the game's levels and prefabs, and the
// HUD text that every level's countdown shows its time on.
#pragma once

#include <filesystem>
#include <string>

#include "tests/ServicesTestUtil.h"

// The object at "/Canvas/TimerUI/TimeValue" that a level's countdown points to.
inline constexpr const char* kCountdownHud =
    R"({"name": "Canvas", "children": [{"name": "TimerUI", "children": [
          {"name": "TimeValue", "components": [{"type": "Text"}]}]}]})";

// The game's own levels, prefabs and fonts, seen from `dir`, so that a scene file written there can include them.
inline void LinkGameContent(const rw::testing::TempDir& dir) {
  for (const char* part : {"levels", "prefabs", "fonts"}) {
    std::filesystem::create_directory_symlink(std::filesystem::path(ROLLWAY_CONTENT_DIR) / part, dir / part);
  }
}

// "levels/levelNN.json" of the level numbered `number` (1 to 25).
inline std::string LevelFile(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "levels/level%02d.json", number);
  return name;
}
