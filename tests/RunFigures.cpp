// The figures the benchmark script and the soak read: frame-time percentiles and their summary line, the memory
// read from /proc, the lines a run with --run-figures logs, and the soak's read-back of the data directory.
#include "platform/core/RunFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "app/Game.h"
#include "bot/Soak.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "services/Records.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

TEST(RunFigures, PercentilesOfAKnownList) {
  // 1..100 shuffled: the nearest index into the sorted values, whatever order they came in.
  std::vector<double> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back((i * 37) % 100 + 1);
  struct Case {
    std::vector<double> values;
    double p;
    double expected;
  };
  const Case cases[] = {
      {hundred, 0.5, 51}, {hundred, 0.99, 99}, {hundred, 0.0, 1}, {hundred, 1.0, 100},
      {{4, 1, 3, 2}, 0.5, 3},  // the upper middle of an even count
      {{7}, 0.99, 7},           {{}, 0.5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rw::Percentile(c.values, c.p), c.expected) << c.values.size() << " values, p " << c.p;
  }
}

TEST(RunFigures, TheFramesLineSumsAndRanksTheFrames) {
  rw::RunFigures figures;
  // 98 frames of 2 ms, a 10 ms one and a 30 ms hitch: the hitch is past the 99th percentile, the 10 ms one is it.
  for (int i = 0; i < 98; ++i) figures.AddFrame(0.002);
  figures.AddFrame(0.030);
  figures.AddFrame(0.010);
  EXPECT_EQ(figures.FramesLine(), "frames: 100 in 0.236 s, median 2.000 ms, p99 10.000 ms");
  EXPECT_EQ(rw::RunFigures().FramesLine(), "frames: 0 in 0.000 s, median 0.000 ms, p99 0.000 ms");
}

TEST(RunFigures, MemoryFromAProcessStatus) {
  const std::string status =
      "Name:\trollway\nVmPeak:\t  900000 kB\nVmHWM:\t  174080 kB\nVmRSS:\t  163840 kB\n"
      "RssAnon:\t   96256 kB\nRssFile:\t   67584 kB\n";
  const std::optional<rw::MemoryFigures> figures = rw::ParseProcessStatus(status);
  ASSERT_TRUE(figures);
  EXPECT_DOUBLE_EQ(figures->peakResidentMb, 170);
  EXPECT_DOUBLE_EQ(figures->residentMb, 160);
  EXPECT_DOUBLE_EQ(figures->anonymousMb, 94);
  // A line that only starts like the wanted one is not it; a missing figure gives none rather than a zero.
  EXPECT_FALSE(rw::ParseProcessStatus("VmHWMX:\t1 kB\nVmRSS:\t2 kB\nRssAnon:\t3 kB\n"));
  EXPECT_FALSE(rw::ParseProcessStatus("VmHWM:\t1 kB\nVmRSS:\t2 kB\n"));
  EXPECT_FALSE(rw::ParseProcessStatus("VmHWM:\tlots kB\nVmRSS:\t2 kB\nRssAnon:\t3 kB\n"));

  const std::optional<rw::MemoryFigures> own = rw::ReadProcessMemory();
  ASSERT_TRUE(own) << "this process's /proc/self/status";
  EXPECT_GT(own->anonymousMb, 0);
  EXPECT_GE(own->peakResidentMb, own->residentMb);
}

TEST(RunFigures, ARunAskedForItsFiguresLogsThemAsTheBenchReadsThem) {
  rw::testing::TempDir data;
  const GameRun run =
      RunGameBinary("--headless --fixed-dt 0.016667 --frames 30 --run-figures --data-dir " + data.path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  // The patterns of scripts/bench-levels.sh.
  EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(frames: 30 in [0-9.]+ s, median [0-9.]+ ms, p99 [0-9.]+ ms)")))
      << run.output;
  EXPECT_TRUE(std::regex_search(run.output,
                                std::regex(R"(memory: peak resident [0-9.]+ MB, peak anonymous [0-9.]+ MB)")))
      << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(scene 'MainMenu' loaded in [0-9]+ ms)"))) << run.output;

  const GameRun plain = RunGameBinary("--headless --frames 3 --data-dir " + data.path().string());
  EXPECT_EQ(plain.output.find("frames: "), std::string::npos) << "only when asked";
}

// The window is filled in the loading screens' colour before anything else is ready, then the first frame comes:
// both logged as the bench reads them, in that order; and the colour is the one those screens have.
TEST(RunFigures, AWindowOpensFilledBeforeItsFirstFrame) {
  rw::testing::TempDir data;
  const GameRun run = RunGameBinary("--frames 2 --no-vsync --data-dir " + data.path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  std::smatch filled;
  std::smatch drawn;
  ASSERT_TRUE(std::regex_search(run.output, filled, std::regex(R"(window filled ([0-9]+) ms after start)")))
      << run.output;
  ASSERT_TRUE(std::regex_search(run.output, drawn, std::regex(R"(first frame drawn ([0-9]+) ms after start)")))
      << run.output;
  EXPECT_LT(filled.position(0), drawn.position(0));
  EXPECT_LE(std::stoi(filled[1]), std::stoi(drawn[1]));

  for (const char* scene : {"scenes/MainMenu.json", "scenes/BallBalancing.json"}) {
    const rw::Json file = rw::ReadJsonFile(std::filesystem::path(ROLLWAY_CONTENT_DIR) / scene);
    std::string colour;
    const std::function<void(const rw::Json&)> search = [&](const rw::Json& objects) {
      for (const rw::Json& o : objects) {
        if (!o.is_object()) continue;
        if (o.value("name", "") == "LoadingScreenPanel") {
          for (const rw::Json& c : o["components"]) colour = c.value("type", "") == "Image" ? c.value("color", "") : colour;
        }
        if (o.contains("children")) search(o["children"]);
      }
    };
    search(file["objects"]);
    ASSERT_EQ(colour.size(), 7u) << scene << ": " << colour;
    const auto channel = [&](int i) { return std::stoi(colour.substr(1 + static_cast<size_t>(i) * 2, 2), nullptr, 16); };
    EXPECT_EQ(channel(0), std::lround(kStartColour.r * 255)) << scene;
    EXPECT_EQ(channel(1), std::lround(kStartColour.g * 255)) << scene;
    EXPECT_EQ(channel(2), std::lround(kStartColour.b * 255)) << scene;
  }
}

TEST(SoakDataCheck, TheGamesFilesReadBackOrNameTheirDamage) {
  rw::testing::TempDir dir;
  rw::testing::WriteWhole(dir / "prefs.txt", "rollway-prefs 1\nCoins=300\nSound=1\n");
  rw::testing::WriteWhole(dir / Records::kFileName, SerialiseRecords({{1, {41.1, 0}}, {2, {34.8, 1}}}));
  rw::testing::WriteWhole(dir / "analytics.ndjson", "{\"event\":\"a\"}\n{\"event\":\"b\"}\n");
  DataCheck check = CheckDataFiles(dir.path());
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  EXPECT_EQ(check.summary,
            "prefs.txt: 2 keys; records.json: 2 levels; options.json: none yet; analytics.ndjson: 2 events");

  // Records not written yet are no damage.
  std::filesystem::remove(dir / Records::kFileName);
  check = CheckDataFiles(dir.path());
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  EXPECT_EQ(check.summary,
            "prefs.txt: 2 keys; records.json: none yet; options.json: none yet; analytics.ndjson: 2 events");

  // A torn last event in the rotated file, a prefs line without '=', a directory where the records should be and a
  // volume that is not a number in the settings.
  rw::testing::WriteWhole(dir / "analytics.ndjson.old", "{\"event\":\"a\"}\n{\"event\":\"b\n");
  rw::testing::WriteWhole(dir / "options.json", "{\"version\": 1, \"musicVolume\": \"loud\"}\n");
  rw::testing::WriteWhole(dir / "prefs.txt", "rollway-prefs 1\nCoins\n");
  std::filesystem::create_directory(dir / Records::kFileName);
  check = CheckDataFiles(dir.path());
  ASSERT_EQ(check.problems.size(), 4u);
  EXPECT_NE(check.problems[0].find("prefs.txt:2: "), std::string::npos) << check.problems[0];
  EXPECT_NE(check.problems[1].find("records.json is a directory"), std::string::npos) << check.problems[1];
  EXPECT_NE(check.problems[2].find("options.json: /musicVolume: "), std::string::npos) << check.problems[2];
  EXPECT_NE(check.problems[3].find("analytics.ndjson.old:2: not a JSON object"), std::string::npos)
      << check.problems[3];
}

}  // namespace
