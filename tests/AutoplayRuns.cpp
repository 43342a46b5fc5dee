// The autoplay bot's ways of failing, and the overview picture of a route, each on a content directory that sees
// the game's own content but for a route (or a level) of the test's: led off the edge the bot loses its lives, on a
// short countdown it runs out of time, sent at a rail it is stuck, and a broken route stops it before the game
// starts; each failure says why, with the level file, the last waypoint reached and where the ball was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/Game.h"
#include "platform/core/FileIo.h"
#include "platform/render/ImageFile.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

// The game's content, but for the files of `levels/` the test writes itself.
class AutoplayRuns : public ::testing::Test {
 protected:
  AutoplayRuns() {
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
    const std::regex countdown(R"("currentTimeLeft": [0-9.]+)");
    ASSERT_TRUE(std::regex_search(level.text, countdown)) << "level 3's countdown is no longer set as the test expects";
    Write("level03.json", std::regex_replace(level.text, countdown, "\"currentTimeLeft\": " + std::to_string(seconds),
                                             std::regex_constants::format_first_only));
  }

  GameRun Autoplay() {
    return RunGameBinary("--headless --autoplay 3 --seed 1 --content " + content.path().string() + " --data-dir " +
                         data.path().string());
  }

  rw::testing::TempDir content;
  rw::testing::TempDir data;
};

constexpr const char* kRouteHead = R"({"level": "levels/level03.json", "waypoints": [)";

struct Failure {
  const char* name;
  std::string route;  // level 3's own when empty
  int countdown;      // level 3's own when 0
  std::string expected;
};

const Failure kFailures[] = {
    {"OffTheEdge", std::string(kRouteHead) + R"({"name": "offside", "at": [12, 0, 0]}]})", 0,
     "autoplay: level 3 failed (lives lost): levels/level03.json, last waypoint reached none, ball at ("},
    {"ShortCountdown", "", 4, "autoplay: level 3 failed (time out): levels/level03.json, last waypoint reached '"},
    {"BehindARail", std::string(kRouteHead) + R"(
      {"name": "entry", "at": [0, 0, 8]}, {"name": "pipe", "at": [0, 0, 21]}, {"name": "flipper", "at": [0, 0, 31]},
      {"name": "beyond", "at": [7, 0, 33]}, {"name": "finish", "at": [0, 0, 55.5]}]})",
     0,
     "autoplay: level 3 failed (stuck: no waypoint reached for 20 s): levels/level03.json, last waypoint reached "
     "'flipper', ball at ("},
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class AutoplayFailure : public AutoplayRuns, public ::testing::WithParamInterface<Failure> {};

TEST_P(AutoplayFailure, SaysWhyWithTheLevelTheLastWaypointAndTheBall) {
  const Failure& failure = GetParam();
  if (!failure.route.empty()) Write("level03.route.json", failure.route);
  if (failure.countdown > 0) ShortCountdown(failure.countdown);
  const GameRun run = Autoplay();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(failure.expected), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(EachWay, AutoplayFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST_F(AutoplayRuns, ABrokenRouteStopsTheGameBeforeItStarts) {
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

// Level 3 with a piece the loader does not know: the game shows it empty (a player's game goes on), and the bot and
// the overview, which would have nothing to play or draw, say so by the level's file and fail.
TEST_F(AutoplayRuns, ALevelThatCannotBeBuiltIsRefusedByItsFile) {
  const rw::FileText level = rw::ReadInputFile(std::filesystem::path(ROLLWAY_CONTENT_DIR) / "levels/level03.json");
  ASSERT_TRUE(level) << level.problem;
  const std::string children = "\"children\": [";
  const size_t at = level.text.find(children);
  ASSERT_NE(at, std::string::npos);
  std::string broken = level.text;
  broken.insert(at + children.size(), R"({"name": "Broken", "components": [{"type": "Pendullum"}]}, )");
  Write("level03.json", broken);

  GameRun run = Autoplay();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("unknown component type 'Pendullum'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("autoplay: level 3 failed: levels/level03.json could not be built"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("stuck"), std::string::npos) << run.output;

  const std::filesystem::path picture = data / "overview.png";
  run = RunGameBinary("--overview 3 --frames 5 --content " + content.path().string() + " --data-dir " +
                      data.path().string() + " --screenshot " + picture.string());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("overview: level 3 (levels/level03.json) could not be built"), std::string::npos)
      << run.output;
  EXPECT_FALSE(std::filesystem::exists(picture)) << "no picture of an empty level";
}

// Pixels of the colour the overview draws the route's legs in.
int RouteLegPixels(const std::filesystem::path& picture) {
  const rw::ImagePixels image = rw::ReadImageFile(picture);
  EXPECT_TRUE(image) << image.problem;
  int count = 0;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    if (image.rgba[i] > 220 && image.rgba[i + 1] > 200 && image.rgba[i + 2] < 80) ++count;
  }
  return count;
}

TEST_F(AutoplayRuns, TheOverviewDrawsTheLevelWithItsRoute) {
  const std::string args = "--overview 3 --frames 5 --content " + content.path().string() + " --data-dir " +
                           data.path().string() + " --screenshot ";
  GameRun run = RunGameBinary(args + (data / "with.png").string());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("overview: level bounds"), std::string::npos) << run.output;
  std::filesystem::remove(content / "levels/level03.route.json");
  run = RunGameBinary(args + (data / "without.png").string());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("overview without a route: "), std::string::npos) << run.output;
  EXPECT_GT(RouteLegPixels(data / "with.png"), RouteLegPixels(data / "without.png") + 100);

  run = RunGameBinary("--headless " + args + (data / "headless.png").string());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("--overview draws the level: it needs a window"), std::string::npos) << run.output;
}

}  // namespace
