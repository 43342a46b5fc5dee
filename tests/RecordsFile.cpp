// The records: the file's format read as far as it makes sense, the best time and the fewest lives kept per level
// across runs of the game, a damaged file kept aside with what could be read carried on, and the completion panel
// and the level select showing them when the game is played.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/DesktopSettings.h"
#include "services/Records.h"
#include "services/Replays.h"
#include "tests/ScriptedRun.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;
using rw::testing::ReadWhole;
using rw::testing::WriteWhole;

TEST(RecordsFormat, WhatDoesNotMakeSenseIsNamedByItsPlaceAndTheRestIsRead) {
  struct Case {
    const char* text;
    const char* problem;  // a part of the one problem expected; empty: none
    size_t readable;
  };
  const Case cases[] = {
      {R"({"version": 1, "levels": {"1": {"bestTime": 42.371, "fewestLivesLost": 0}}})", "", 1},
      {R"({"version": 1, "levels": {}})", "", 0},
      {"{", "records.json:1:2", 0},
      {R"([1, 2])", "records.json: /: expected an object", 0},
      {R"({"version": 2, "levels": {}})", "/version: expected 1", 0},
      {R"({"version": 1})", "/levels: expected an object", 0},
      {R"({"version": 1, "levels": {"26": {"bestTime": 5, "fewestLivesLost": 0}}})", "/levels/26: expected a level", 0},
      {R"({"version": 1, "levels": {"01": {"bestTime": 5, "fewestLivesLost": 0}}})", "/levels/01: expected a level", 0},
      {R"({"version": 1, "levels": {"2": {"bestTime": -1, "fewestLivesLost": 0},
                                    "3": {"bestTime": 9, "fewestLivesLost": 0}}})", "/levels/2/bestTime", 1},
      {R"({"version": 1, "levels": {"2": {"bestTime": 1e308, "fewestLivesLost": 0}}})", "/levels/2/bestTime", 0},
      {R"({"version": 1, "levels": {"2": {"bestTime": 9, "fewestLivesLost": 1.5}}})", "/levels/2/fewestLivesLost", 0},
      {R"({"version": 1, "levels": {"2": {"bestTime": 9, "fewestLivesLost": 0, "x": 1}}})", "/levels/2/x: unknown key", 1},
      {R"({"version": 1, "levels": {}, "extra": true})", "/extra: unknown key", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedRecords parsed = ParseRecords(c.text, "records.json");
    EXPECT_EQ(parsed.records.size(), c.readable);
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    } else {
      ASSERT_EQ(parsed.problems.size(), 1u);
      EXPECT_NE(parsed.problems[0].find(c.problem), std::string::npos) << parsed.problems[0];
    }
  }
  EXPECT_EQ(ParseRecords(R"({"version": 1, "levels": {"1": {"bestTime": 42.371, "fewestLivesLost": 0}}})", "r")
                .records.at(1).bestSeconds,
            42.37);
  const RecordTable table = {{1, {42.37, 0}}, {25, {118.5, 2}}};
  EXPECT_EQ(ParseRecords(SerialiseRecords(table), "r").records, table) << "written as it is read";
}

TEST(RecordsFormat, GemsAndTheMedalAreReadBesideTheTimeAndADamagedOneLosesOnlyItself) {
  struct Case {
    const char* more;     // after the time and the lives of level 4
    const char* problem;  // a part of the one problem expected; empty: none
    LevelRecord read;
  };
  const Case cases[] = {
      {"", "", {30, 1}},  // a file from before gems and medals
      {R"(, "gems": 5, "medal": "Silver")", "", {30, 1, 5, Medal::Silver}},
      {R"(, "gems": 0, "medal": "Gold")", "", {30, 1, 0, Medal::Gold}},
      {R"(, "gems": 8)", "records.json: /levels/4/gems: expected a set of gems", {30, 1}},
      {R"(, "gems": -1)", "/levels/4/gems", {30, 1}},
      {R"(, "gems": 1.5)", "/levels/4/gems", {30, 1}},
      {R"(, "gems": "all", "medal": "Bronze")", "/levels/4/gems", {30, 1, 0, Medal::Bronze}},
      {R"(, "medal": "Platinum", "gems": 3)", "records.json: /levels/4/medal: expected \"Bronze\"", {30, 1, 3}},
      {R"(, "medal": 3)", "/levels/4/medal", {30, 1}},
      {R"(, "medal": "")", "/levels/4/medal", {30, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more);
    const std::string text = std::string(R"({"version": 1, "levels": {"4": {"bestTime": 30, "fewestLivesLost": 1)") +
                             c.more + R"(}, "5": {"bestTime": 9, "fewestLivesLost": 0}}})";
    const ParsedRecords parsed = ParseRecords(text, "records.json");
    EXPECT_EQ(parsed.records.size(), 2u) << "the rest is kept";
    EXPECT_EQ(parsed.records.at(4), c.read);
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    } else {
      ASSERT_EQ(parsed.problems.size(), 1u);
      EXPECT_NE(parsed.problems[0].find(c.problem), std::string::npos) << parsed.problems[0];
    }
  }
  const RecordTable table = {{1, {42.37, 0, kAllGems, Medal::Gold}}, {2, {50, 1}}, {3, {60, 2, 0b010, Medal::Bronze}}};
  const std::string written = SerialiseRecords(table);
  EXPECT_EQ(ParseRecords(written, "r").records, table) << "written as it is read";
  EXPECT_EQ(ParseRecords(written, "r").problems, std::vector<std::string>{});
  const rw::Json level2 = rw::Json::parse(written)["levels"]["2"];
  EXPECT_FALSE(level2.contains("gems") || level2.contains("medal")) << "a record without them reads as an older one";
}

TEST(RecordsFormat, TimesReadAsMinutesSecondsAndHundredths) {
  const std::pair<double, const char*> cases[] = {
      {0, "0:00.00"}, {9.999, "0:10.00"}, {42.37, "0:42.37"}, {60, "1:00.00"}, {725, "12:05.00"}, {-3, "0:00.00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(RecordTimeText(seconds), text) << seconds;
}

class RecordsStore : public ::testing::Test {
 protected:
  // A fresh run of the game on the same data directory.
  rw::Engine& Start() {
    engine.reset();
    rw::EngineOptions o;
    o.headless = true;
    o.dataDir = dir.path();
    engine = std::make_unique<rw::Engine>(o);
    return *engine;
  }
  fs::path File() const { return dir.path() / Records::kFileName; }

  rw::testing::TempDir dir;
  std::unique_ptr<rw::Engine> engine;
  rw::LogCapture log;
};

TEST_F(RecordsStore, BestTimesAndFewestLivesAreKeptPerLevelAcrossRuns) {
  Start();
  EXPECT_FALSE(Records::Of(3));
  struct Step {
    int level;
    double seconds;
    int livesLost;
    bool newBestTime;
    bool newFewestLives;
    LevelRecord after;
  };
  const Step steps[] = {
      {3, 50.004, 2, true, true, {50.0, 2}},   // the first finish is a best of both
      {3, 55, 1, false, true, {50.0, 1}},      // slower, but fewer lives lost
      {3, 49.5, 3, true, false, {49.5, 1}},    // faster with more falls: only the time
      {3, 49.5, 1, false, false, {49.5, 1}},   // a tie beats nothing
      {7, 80, 0, true, true, {80, 0}},         // another level has its own
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seconds);
    const RunResult run = Records::Submit(s.level, s.seconds, s.livesLost);
    EXPECT_EQ(run.newBestTime, s.newBestTime);
    EXPECT_EQ(run.newFewestLivesLost, s.newFewestLives);
    EXPECT_EQ(Records::LastRun()->seconds, run.seconds);
    EXPECT_EQ(Records::Of(s.level), s.after);
  }
  Start();
  EXPECT_EQ(Records::Of(3), (LevelRecord{49.5, 1})) << "read back from " << File();
  EXPECT_EQ(Records::Of(7), (LevelRecord{80, 0}));
  EXPECT_FALSE(Records::LastRun()) << "a new run has taken none yet";
  EXPECT_FALSE(log.Contains("records:")) << "nothing to report";
}

TEST_F(RecordsStore, ADamagedFileIsKeptAsideAndWhatCouldBeReadGoesOnWithThePrefsUntouched) {
  const std::string damaged = R"({"version": 1, "levels": {"1": {"bestTime": 30, "fewestLivesLost": 0},
                                                           "2": {"bestTime": "fast"}}})";
  WriteWhole(File(), damaged);
  WriteWhole(dir.path() / "prefs.txt", "untouched");
  Start();
  EXPECT_EQ(Records::Of(1), (LevelRecord{30, 0}));
  EXPECT_FALSE(Records::Of(2));
  EXPECT_TRUE(log.Contains(File().string() + ": /levels/2/bestTime: expected a number of seconds from 0 to 86400"));
  int backups = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("records.json.damaged-")) {
      ++backups;
      EXPECT_EQ(ReadWhole(entry.path()), damaged) << "kept whole";
    }
  }
  EXPECT_EQ(backups, 1);
  EXPECT_EQ(ParseRecords(ReadWhole(File()), "r").records, (RecordTable{{1, {30, 0}}})) << "salvaged in its place";
  EXPECT_EQ(ReadWhole(dir.path() / "prefs.txt"), "untouched");

  // Not a JSON text at all: kept aside too, and the records start afresh.
  WriteWhole(File(), "\x01garbage");
  Start();
  EXPECT_FALSE(Records::Of(1));
  Records::Submit(4, 61, 0);
  Start();
  EXPECT_EQ(Records::Of(4), (LevelRecord{61, 0}));
}

TEST_F(RecordsStore, TheGemsOfFinishedRunsAddUpAndTheBestMedalStaysAcrossRuns) {
  const MedalTimes times{{60, 48, 40}};
  struct Step {
    double seconds;
    int gems;
    std::optional<MedalTimes> times;
    Medal medal;
    bool newBestMedal;
    LevelRecord after;
  };
  const Step steps[] = {
      {50, 0b001, times, Medal::Bronze, true, {50, 0, 0b001, Medal::Bronze}},
      {39, 0b100, times, Medal::Gold, true, {39, 0, 0b101, Medal::Gold}},
      {55, 0b010, times, Medal::Bronze, false, {39, 0, 0b111, Medal::Gold}},  // a slower run still brings its gem
      {30, 0, std::nullopt, Medal::None, false, {30, 0, 0b111, Medal::Gold}},  // medal times taken off the level
  };
  Start();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seconds);
    const RunResult run = Records::Submit(2, s.seconds, 0, s.gems, s.times);
    EXPECT_EQ(run.gems, s.gems);
    EXPECT_EQ(run.medal, s.medal);
    EXPECT_EQ(run.newBestMedal, s.newBestMedal);
    EXPECT_EQ(Records::LastRun()->medal, s.medal);
    EXPECT_EQ(Records::Of(2), s.after);
  }
  Start();
  EXPECT_EQ(Records::Of(2), (LevelRecord{30, 0, 0b111, Medal::Gold})) << ReadWhole(File());
  EXPECT_FALSE(log.Contains("records:"));
}

// A second instance of the game on the same directory, started while the first runs; it ends first.
class RecordsTwoInstances : public RecordsStore {
 protected:
  void WithOther(const std::function<void()>& play) {
    rw::EngineOptions o;
    o.headless = true;
    o.dataDir = dir.path();
    const auto other = std::make_unique<rw::Engine>(o);
    play();
  }
};

TEST_F(RecordsTwoInstances, GemsOfBothAreKeptAndTheBetterMedal) {
  const MedalTimes times{{60, 48, 40}};
  Start();
  Records::Submit(3, 59, 0, 0b001, times);
  WithOther([&] { Records::Submit(3, 45, 0, 0b010, times); });
  Records::Submit(3, 58, 0, 0b100, times);
  EXPECT_EQ(Records::Of(3), (LevelRecord{45, 0, 0b111, Medal::Silver}));
  Start();
  EXPECT_EQ(Records::Of(3), (LevelRecord{45, 0, 0b111, Medal::Silver}));
}

TEST_F(RecordsTwoInstances, EachKeepsTheOthersRecordsAndOfConflictingOnesTheBetterField) {
  Start();
  Records::Submit(3, 60, 0);
  WithOther([] {
    EXPECT_EQ(Records::Of(3), (LevelRecord{60, 0})) << "read as the first left it";
    Records::Submit(2, 40, 1);
    Records::Submit(3, 50, 2);  // faster, with more lives lost
  });
  EXPECT_FALSE(Records::Of(2)) << "the first run has not read the file again yet";
  Records::Submit(1, 30, 0);
  Records::Submit(3, 55, 0);  // a best of its own, slower than the other's, with fewer lives lost
  EXPECT_EQ(Records::Of(2), (LevelRecord{40, 1})) << "a save takes the other's records in";
  EXPECT_EQ(Records::Of(3), (LevelRecord{50, 0}));
  Start();
  EXPECT_EQ(Records::Of(1), (LevelRecord{30, 0}));
  EXPECT_EQ(Records::Of(2), (LevelRecord{40, 1}));
  EXPECT_EQ(Records::Of(3), (LevelRecord{50, 0})) << "the faster time of one, the fewer lives of the other";
  EXPECT_FALSE(log.Contains("records:"));
}

// Whatever a finished run hands in, the file the game writes is one its next start reads without a word.
TEST_F(RecordsStore, WhatTheGameKeepsOfAnyRunIsReadBackByTheNextStart) {
  struct Case {
    double seconds;
    int livesLost;
    LevelRecord kept;
  };
  const Case cases[] = {
      {0.004, 0, {0, 0}},  // rounds to no time at all
      {0, 0, {0, 0}},
      {-3, -1, {0, 0}},
      {std::numeric_limits<double>::quiet_NaN(), 0, {0, 0}},
      {1e12, std::numeric_limits<int>::max(), {86400, 1000000}},
      {std::numeric_limits<double>::infinity(), 2, {86400, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    fs::remove(File());
    Start();
    Records::Submit(5, c.seconds, c.livesLost);
    EXPECT_EQ(Records::Of(5), c.kept);
    Start();
    EXPECT_EQ(Records::Of(5), c.kept) << ReadWhole(File());
    EXPECT_FALSE(log.Contains("records:")) << log.Lines().front();
    EXPECT_TRUE(dir.Entries("records.json.damaged-").empty());
  }
}

// A process killed between writing a temporary and renaming it leaves "<file>.tmp.<pid>" behind; the next run
// clears a dead writer's for each file it reads, and never a live one's or another file's.
TEST_F(RecordsStore, EachSavedFileClearsTheTemporariesItsDeadWritersLeft) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string deadPid = std::to_string(dead), livePid = std::to_string(::getppid());
  struct Case {
    const char* what;
    std::function<fs::path()> file;
    std::function<void()> read;
  };
  const Case cases[] = {
      {"records", [&] { return File(); }, [] { Records::Of(1); }},
      {"settings", [&] { return dir.path() / kDesktopSettingsFileName; }, [] { LoadDesktopSettings(); }},
      {"best run", [] { return BestRuns::PathOf(3); }, [] { BestRuns::Of(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    const fs::path file = c.file();
    fs::create_directories(file.parent_path());
    const fs::path deadOne = file.string() + ".tmp." + deadPid, liveOne = file.string() + ".tmp." + livePid;
    const fs::path otherFile = file.parent_path() / ("other.json.tmp." + deadPid);
    const fs::path notAPid = file.string() + ".tmp.x" + deadPid;
    for (const fs::path& p : {deadOne, liveOne, otherFile, notAPid}) WriteWhole(p, "{\"version\": 1, \"lev");
    c.read();
    EXPECT_FALSE(fs::exists(deadOne));
    for (const fs::path& p : {liveOne, otherFile, notAPid}) EXPECT_TRUE(fs::exists(p)) << p;
  }
}

// ---- played ----

class RecordsPlayed : public ScriptedRunTest {
 protected:
  // The text the dump shows at `path`; empty for none.
  std::string TextAt(const std::string& path) const {
    const rw::Json& texts = state["texts"];
    return texts.contains(path) ? texts[path].get<std::string>() : std::string();
  }
};

TEST_F(RecordsPlayed, TheCompletionPanelShowsTheRunsTimeANewBestOnlyWhenItIsOneAndTheLevelSelectShowsIt) {
  const std::string time = "/PanelsCanvas/LevelComplete/Window/RunTime";
  const std::string newBest = "/PanelsCanvas/LevelComplete/Window/NewBest";
  Run(Shipped("level1_win.txt"), "--level 1 --seed 1");
  ASSERT_TRUE(Active("/PanelsCanvas/LevelComplete"));
  const std::string first = TextAt(time);
  EXPECT_TRUE(first.starts_with("Time 0:")) << first;
  EXPECT_TRUE(Active(newBest)) << "the first finish is a best";
  const ParsedRecords kept = ParseRecords(ReadWhole(dir / "data" / Records::kFileName), "records.json");
  ASSERT_EQ(kept.records.count(1), 1u);
  EXPECT_EQ("Time " + RecordTimeText(kept.records.at(1).bestSeconds), first);
  EXPECT_EQ(kept.records.at(1).fewestLivesLost, 0);

  // The same run, with the same obstacles' timing, three seconds later off the start: no new best, the record stays.
  Run(Script("slow.txt", "wait 2.2\npress SteeringEnd\nwait 3\naxis Vertical 1\nwait 52\naxis Vertical 0\nwait 6.5\n"),
      "--level 1 --seed 1");
  ASSERT_TRUE(Active("/PanelsCanvas/LevelComplete"));
  EXPECT_NE(TextAt(time), first);
  EXPECT_TRUE(TextAt(time).ends_with("    Best " + RecordTimeText(kept.records.at(1).bestSeconds))) << TextAt(time);
  EXPECT_FALSE(Active(newBest));
  EXPECT_EQ(ParseRecords(ReadWhole(dir / "data" / Records::kFileName), "r").records, kept.records);

  // The level select: level 1 shows its time and its mark, level 2 neither.
  Run(Script("menu.txt", "wait 2.2\npress OnAccept\nwait 0.5\npress BallSelectionInterface\nwait 2.2\n"
                         "press BallSelectionToMainMenu\nwait 2.5\n"));
  const std::string page = "/Canvas/LevelSelection/Page1/";
  EXPECT_EQ(TextAt(page + "Level01/Best"), RecordTimeText(kept.records.at(1).bestSeconds));
  EXPECT_TRUE(Active(page + "Level01/Done"));
  EXPECT_EQ(TextAt(page + "Level02/Best"), "");
  EXPECT_FALSE(Active(page + "Level02/Done"));
}

}  // namespace
