// The autoplay bot's ways of failing, each on a content directory that sees the game's own content but for a
// route (or a level) of the test's: led off the edge it loses its lives, on a short countdown it runs out of time,
// sent at a wall it is stuck, and a broken route stops it before the game starts. Each says why, with the level
// file, the last waypoint reached and where the ball was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Game.h"
#include "platform/core/FileIo.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

// The game's content, but for the files of `levels/` the test writes itself.
class AutoplayFailures : public ::testing::Test {
 protected:
  AutoplayFailures() {
    const std::filesystem::path game(ROLLWAY_CONTENT_DIR);
    for (const auto& entry : std::filesystem::directory_iterator(game)) {
      if (entry.path().filename() != "levels") {
        std::filesystem::create_symlink(entry.path(), content / entry.path().filename());
      }
    }
    std::filesystem::create_directory(content / "levels");
    for (const auto& entry : std::filesystem::directory_iterator(game / "levels")) {
      std::filesystem::create_symlink(entry.path(), content / "levels" / entry.path().filename());
    }
  }

  void Write(const std::string& name, const std::string& text) {
    std::filesystem::remove(content / "levels" / name);
    std::ofstream(content / "levels" / name) << text;
  }

  // Level 3 (no tutorial) with its countdown set to `seconds`.
  void ShortCountdown(int seconds) {
    const rw::FileText level = rw::ReadInputFile(std::filesystem::path(ROLLWAY_CONTENT_DIR) / "levels/level03.json");
    ASSERT_TRUE(level) << level.problem;
    const std::string from = "\"currentTimeLeft\": 120";
    const size_t at = level.text.find(from);
    ASSERT_NE(at, std::string::npos) << "level 3's countdown is no longer set as the test expects";
    std::string text = level.text;
    text.replace(at, from.size(), "\"currentTimeLeft\": " + std::to_string(seconds));
    Write("level03.json", text);
  }

  GameRun Autoplay() {
    return RunGameBinary("--headless --autoplay 3 --seed 1 --content " + content.path().string() + " --data-dir " +
                         data.path().string());
  }

  rw::testing::TempDir content;
  rw::testing::TempDir data;
};

constexpr const char* kRouteHead = R"({"level": "levels/level03.json", "waypoints": [)";

TEST_F(AutoplayFailures, LedOffTheEdgeTheBallLosesEveryLife) {
  Write("level03.route.json", std::string(kRouteHead) + R"({"name": "offside", "at": [12, 0, 0]}]})");
  const GameRun run = Autoplay();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("autoplay: level 3 failed (lives lost): levels/level03.json, last waypoint reached none, "
                            "ball at ("),
            std::string::npos)
      << run.output;
}

TEST_F(AutoplayFailures, ACountdownTooShortRunsOut) {
  ShortCountdown(4);
  const GameRun run = Autoplay();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("autoplay: level 3 failed (time out): levels/level03.json, last waypoint reached '"),
            std::string::npos)
      << run.output;
}

TEST_F(AutoplayFailures, AWaypointBehindARailLeavesTheBallStuck) {
  Write("level03.route.json", std::string(kRouteHead) + R"(
      {"name": "entry", "at": [0, 0, 8]}, {"name": "pipe", "at": [0, 0, 21]}, {"name": "flipper", "at": [0, 0, 31]},
      {"name": "beyond", "at": [7, 0, 33]}, {"name": "finish", "at": [0, 0, 55.5]}]})");
  const GameRun run = Autoplay();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("autoplay: level 3 failed (stuck: no waypoint reached for 20 s): levels/level03.json, "
                            "last waypoint reached 'flipper', ball at ("),
            std::string::npos)
      << run.output;
}

TEST_F(AutoplayFailures, ABrokenRouteStopsTheGameBeforeItStarts) {
  Write("level03.route.json", std::string(kRouteHead) + R"({"name": "entry", "at": [0, 8]}]})");
  GameRun run = Autoplay();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("levels/level03.route.json: /waypoints/0/at: expected three numbers"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find(kGameReadyLine), std::string::npos) << "refused before the first frame";

  std::filesystem::remove(content / "levels/level03.route.json");
  run = Autoplay();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("levels/level03.route.json: cannot be read"), std::string::npos) << run.output;
}

}  // namespace
