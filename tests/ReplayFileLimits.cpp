// The game binary on the longest replays a file can hold, given to --replay or kept as a level's best run: read in
// memory in proportion to the file under a tight address-space limit, and refused or set aside with their place
// when they pass an hour of play or hold frames of no time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/Replays.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::testing::ReadWhole;
using rw::testing::TempDir;
using rw::testing::WriteWhole;

// Far below what a frame kept as a tree of its own would take for the most frames a replay holds, far above what
// the game needs headless.
constexpr const char* kMemoryLimit = "prlimit --as=536870912";

class ReplayFileLimits : public ::testing::Test {
 protected:
  // A short run of level 1 recorded by the game: a header that fits this build and its content.
  std::string RecordedHeader() {
    const GameRun run = RunGameBinary("--headless --fixed-dt 0.016667 --level 1 --frames 5 --data-dir " +
                                      (dir / "recorder").string() + " --record " + (dir / "short.replay").string());
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string text = ReadWhole(dir / "short.replay");
    return text.substr(0, text.find('\n'));
  }
  // The header with its frame and track counts set, then the first frame's time and `frames` - 1 empty frames.
  static std::string Replay(std::string header, size_t frames, const std::string& firstDt) {
    const auto set = [&header](const std::string& key, size_t value) {
      const size_t at = header.find("\"" + key + "\":");
      const size_t end = header.find_first_of(",}", at);
      header.replace(at, end - at, "\"" + key + "\":" + std::to_string(value));
    };
    set("frames", frames);
    set("track", 0);
    std::string text = header + "\n{\"dt\":" + firstDt + "}\n";
    text.reserve(text.size() + 3 * frames);
    for (size_t i = 1; i < frames; ++i) text += "{}\n";
    return text;
  }
  static std::string WithVersion(std::string header, const std::string& version) {
    const std::string from = std::string("\"version\":\"") + kGameVersion + "\"";
    return header.replace(header.find(from), from.size(), "\"version\":\"" + version + "\"");
  }
  std::filesystem::path BestRun() const { return dir / "data" / BestRuns::kFolder / "level01.replay"; }

  TempDir dir;
};

TEST_F(ReplayFileLimits, TheMostFramesAReplayHoldsAreReadInMemoryInProportionToTheFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
  // Another version's: read whole, then refused, so the reading is all the run does.
  const std::string text = Replay(WithVersion(RecordedHeader(), "0.9.0"), rw::kMaxReplayFrames, "0.0001");
  WriteWhole(dir / "long.replay", text);
  const GameRun replayed = RunGameBinary("--headless --replay " + (dir / "long.replay").string(), kMemoryLimit);
  EXPECT_EQ(replayed.status, 1) << replayed.output;
  EXPECT_NE(replayed.output.find((dir / "long.replay").string() + ": made by version 0.9.0"), std::string::npos)
      << replayed.output;

  // Kept as the level's best run, it is read for its ghost when the level starts.
  std::filesystem::create_directories(BestRun().parent_path());
  WriteWhole(BestRun(), text);
  const GameRun played = RunGameBinary(
      "--headless --fixed-dt 0.016667 --level 1 --frames 30 --data-dir " + (dir / "data").string(), kMemoryLimit);
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find("best run: " + BestRun().string() + ": made by version 0.9.0"), std::string::npos)
      << played.output;
  EXPECT_EQ(ReadWhole(BestRun()), text) << "another version's best run is not damaged";
}

TEST_F(ReplayFileLimits, MoreThanAnHourOfFramesOrFramesOfNoTimeAreRefusedWithTheirLine) {
  const std::string header = RecordedHeader();
  const struct {
    const char* name;
    std::string text;
    std::string problem;
  } cases[] = {
      {"frames of no time", Replay(header, 1000, "0"), ":2: 'dt' expects a frame time above 0 and at most 1 s"},
      {"more frames than an hour holds", Replay(header, 3'600'001, "0.0001"),
       ":1: 'frames' announces 3600001 lines: a replay holds at most an hour of play, 3600000 frames"},
      {"frames past an hour of play", Replay(header, 7300, "0.5"),
       ":7202: the frames pass 3600 s of play: a replay holds at most an hour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir / "bad.replay";
    WriteWhole(file, c.text);
    const GameRun replayed = RunGameBinary("--headless --replay " + file.string());
    EXPECT_EQ(replayed.status, 1) << replayed.output;
    EXPECT_NE(replayed.output.find(file.string() + c.problem), std::string::npos) << replayed.output;

    // As a level's best run it is set aside, and the level is played without a ghost.
    std::filesystem::create_directories(BestRun().parent_path());
    WriteWhole(BestRun(), c.text);
    const GameRun played =
        RunGameBinary("--headless --fixed-dt 0.016667 --level 1 --frames 30 --data-dir " + (dir / "data").string());
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_NE(played.output.find("best run: " + BestRun().string() + c.problem), std::string::npos) << played.output;
    EXPECT_FALSE(std::filesystem::exists(BestRun()));
    std::filesystem::remove_all(dir / "data");
  }
}

}  // namespace
