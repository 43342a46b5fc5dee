// The levels in the game binary: a scripted stick held forward rolls the ball along the camera, and a level that
// fails the content check stops the game before it starts, with the file and the problem in the log.
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

GameRun RunGame(const std::string& args) { return RunGameBinary("--headless --fixed-dt 0.016667 " + args); }

rw::Vec3 VecOf(const rw::Json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

rw::Json ReadDump(const std::filesystem::path& file) {
  std::ifstream in(file);
  return rw::Json::parse(in);
}

}  // namespace

TEST(LevelsInGame, ScriptHoldingTheStickForwardForFiveSecondsRollsTheBallAlongTheCamerasForward) {
  rw::testing::TempDir dir;
  std::ofstream(dir / "forward.txt") << "frames 30\n"
                                     << "dump " << (dir / "before.json").string() << "\n"
                                     << "axis Vertical 1\n"
                                     << "wait 5\n"
                                     << "dump " << (dir / "after.json").string() << "\n"
                                     << "quit\n";
  const GameRun run = RunGame("--level 3 --ball 2 --data-dir " + (dir / "data").string() + " --script " +
                          (dir / "forward.txt").string());
  ASSERT_EQ(run.status, 0) << run.output;
  const rw::Json before = ReadDump(dir / "before.json")["balls"];
  const rw::Json after = ReadDump(dir / "after.json")["balls"];
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(before[0]["path"], "/Rigs/PlayerRig2/Ball2");
  const rw::Vec3 forward = VecOf(before[0]["camForward"]);
  ASSERT_NEAR(glm::length(forward), 1, 1e-3f);
  rw::Vec3 moved = VecOf(after[0]["position"]) - VecOf(before[0]["position"]);
  moved.y = 0;
  EXPECT_GT(glm::dot(moved, forward), 20);  // about 7 units a second once rolling
  EXPECT_GT(glm::dot(glm::normalize(moved), forward), 0.99f);
}

// A level is built when it is first shown: a broken one is named with its file when the player reaches it, is
// shown empty rather than half built, and the other levels still play.
TEST(LevelsInGame, ALevelWithoutItsCountdownIsNamedWhenShownAndTheOthersStillPlay) {
  rw::testing::TempDir content;
  const std::filesystem::path real = ROLLWAY_CONTENT_DIR;
  for (const auto& entry : std::filesystem::directory_iterator(real)) {
    const std::string name = entry.path().filename().string();
    if (name != "levels") std::filesystem::create_symlink(entry.path(), content / name);
  }
  std::filesystem::create_directory(content / "levels");
  for (const auto& entry : std::filesystem::directory_iterator(real / "levels")) {
    const auto target = content / "levels" / entry.path().filename().string();
    if (entry.path().filename() != "level07.json") {
      std::filesystem::create_symlink(entry.path(), target);
      continue;
    }
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    const std::regex countdown(R"(\{"prefab": "prefabs/pieces/Countdown.json"[^\n]*\},)");
    std::ofstream(target) << std::regex_replace(text.str(), countdown, "");
  }
  const std::string message = "levels/level07.json: Level07: no countdown (an object with a TimerGame)";
  const auto options = [&](int level) {
    return "--level " + std::to_string(level) + " --frames 5 --data-dir " + (content / "data").string() +
           " --content " + content.path().string() + " --dump-state " + (content / "state.json").string();
  };
  const GameRun other = RunGame(options(1));
  EXPECT_EQ(other.status, 0) << other.output;
  EXPECT_EQ(other.output.find("level07"), std::string::npos) << other.output;

  const GameRun broken = RunGame(options(7));
  EXPECT_EQ(broken.status, 0) << broken.output;
  EXPECT_NE(broken.output.find(message), std::string::npos) << broken.output;
  std::ifstream dump(content / "state.json");
  const rw::Json state = rw::Json::parse(dump);
  EXPECT_EQ(state["gameplay"]["shownLevels"], rw::Json::array({6})) << "shown, empty";
}
