// The analytics file sink: one JSON line per event, on disk as soon as it is flushed, kept when the disk refuses.
#include "platform/services/FileAnalyticsBackend.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "services/AnalyticsReporter.h"
#include "tests/ServicesTestUtil.h"

namespace {

using nlohmann::json;
using rw::testing::ReadWhole;
using rw::testing::TempDir;

// Reads the event file back as parsed JSON, one value per line, and checks what the file sink puts
// there. The helper throws on a line that is not valid JSON, so split or half-written events fail
// the tests by themselves. The tests follow events through CustomEvent and Flush to disk: the
// exact contents, difficult text, appending over several runs, a path that cannot be written, and
// a file that reaches its size limit. Each works in its own temporary directory.
std::vector<json> Lines(const std::filesystem::path& path) {
  std::vector<json> lines;
  std::istringstream in(ReadWhole(path));
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

// The lambda keeps its own time and adds 1.5 per call, so the first event is stamped 1.5 and the
// second 3.0. The exact times expected below also show that the clock is read once per event.
rw::RecordingAnalytics::Clock Ticking() {
  return [t = 0.0]() mutable { return t += 1.5; };
}

TEST(AnalyticsFileBackend, EachReportIsOneJsonLineOnDiskAtOnce) {
  TempDir dir;
  rw::ServiceSet set;
  set.analytics = std::make_unique<rw::FileAnalyticsBackend>(dir.path(), true, Ticking());
  rw::ScopedServices scope(std::move(set));
  const auto file = dir / "analytics.ndjson";

  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted, "3");
  EXPECT_EQ(Lines(file), (std::vector<json>{{{"time", 1.5}, {"event", "GamePlay"}, {"data", {{"LevelCompleted", "3"}}}}}))
      << "the flush of the report puts it on disk before the next one";
  // No value is passed here, and the expected line shows that "None" is sent in its place.
  AnalyticsReporter::EventReportAds(analyticsScenes::BallSelection, analyticsAdsEvents::RewardGiven);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], (json{{"time", 3.0}, {"event", "BallSelection"}, {"data", {{"RewardGiven", "None"}}}}));
  EXPECT_EQ(rw::ActiveServices().analytics->Sent().size(), 2u) << "the run's events are kept for the dump too";
}

TEST(AnalyticsFileBackend, AwkwardTextStaysOnOneParsableLine) {
  TempDir dir;
  rw::FileAnalyticsBackend backend(dir.path(), false);
  // The explicit length keeps the NUL inside the last string; built from the literal alone, it
  // would stop at three characters.
  const std::string values[] = {"quote \" and backslash \\", "new\nline", "bad utf-8 \xff\xfe", std::string("nul\0", 4)};
  for (const std::string& value : values) backend.CustomEvent("GamePlay", {{"Key", value}});
  backend.Flush();
  const auto lines = Lines(dir / "analytics.ndjson");
  // An unescaped line break would add a line, and a rejected value would lose one. The third value
  // is not compared below because its invalid UTF-8 cannot come back unchanged from JSON; it is
  // enough that its line exists and parses.
  ASSERT_EQ(lines.size(), std::size(values));
  EXPECT_EQ(lines[0]["data"]["Key"], values[0]);
  EXPECT_EQ(lines[1]["data"]["Key"], values[1]);
  EXPECT_EQ(lines[3]["data"]["Key"], values[3]);
}

TEST(AnalyticsFileBackend, LaterRunsAppend) {
  TempDir dir;
  // The backend is destroyed at the end of each round, so the second one opens a file that already
  // has a line and must add to it.
  for (int run = 0; run < 2; ++run) {
    rw::FileAnalyticsBackend backend(dir.path(), true);
    backend.CustomEvent("MainMenu", {{"PlayButtonClicked", "None"}});
    backend.Flush();
  }
  EXPECT_EQ(Lines(dir / "analytics.ndjson").size(), 2u);
}

TEST(AnalyticsFileBackend, EventsThatCannotBeWrittenWaitForTheNextFlushInOrder) {
  TempDir dir;
  const auto file = dir / "analytics.ndjson";
  std::filesystem::create_directory(file);  // stands in the file's place, for root too
  rw::LogCapture log;
  rw::FileAnalyticsBackend backend(dir.path(), true);
  backend.CustomEvent("GamePlay", {{"LevelFailed", "1"}});
  backend.Flush();
  backend.CustomEvent("GamePlay", {{"LevelFailed", "2"}});
  // The second failed flush must keep both events and stay silent, which the error count below
  // confirms.
  backend.Flush();
  int errors = 0;
  for (const std::string& line : log.Lines()) errors += line.find("analytics: cannot write") != std::string::npos;
  EXPECT_EQ(errors, 1) << "logged once, not on every flush";

  // With the directory gone the path can be written again, and the next flush has to deliver the
  // two waiting events before the new one.
  std::filesystem::remove(file);
  backend.CustomEvent("GamePlay", {{"LevelFailed", "3"}});
  backend.Flush();
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i]["data"]["LevelFailed"], std::to_string(i + 1));
  EXPECT_TRUE(log.Contains("works again"));
}

}  // namespace

namespace {

// A full file is moved aside whole and a new one starts: every event is in one of the two, in order, one per line,
// and only one old file is kept however often it fills.
TEST(AnalyticsFileBackend, AFullFileIsMovedAsideAndNoEventIsLostOrSplit) {
  TempDir dir;
  rw::FileAnalyticsBackend backend(dir.path(), false);
  // Small enough to be reached after a few events.
  backend.SetMaxBytes(400);
  const auto file = dir / "analytics.ndjson";
  const auto old = dir / "analytics.ndjson.old";
  int sent = 0;
  const auto send = [&](int count) {
    // The running number goes into the event itself, so a gap, a repeat or a swap can be seen when
    // the files are read back.
    for (int i = 0; i < count; ++i) backend.CustomEvent("GamePlay", {{"LevelStarted", std::to_string(sent++)}});
    backend.Flush();
  };
  send(1);
  EXPECT_FALSE(std::filesystem::exists(old)) << "a file under its limit stays where it is";
  while (!std::filesystem::exists(old)) send(1);
  const std::vector<json> moved = Lines(old);
  std::vector<json> current = Lines(file);
  // Checks the total before the loop, which would otherwise index past the end of the current file
  // if events were missing.
  ASSERT_EQ(moved.size() + current.size(), static_cast<size_t>(sent));
  for (int i = 0; i < sent; ++i) {
    // Treats the two files as one sequence: with six moved lines, event 5 is the last in the old
    // file and event 6 is the first in the current one.
    const json& line = static_cast<size_t>(i) < moved.size() ? moved[i] : current[i - moved.size()];
    EXPECT_EQ(line["data"]["LevelStarted"], std::to_string(i));
  }
  // The old file must have reached the limit, which rules out moving it too early.
  EXPECT_GE(std::filesystem::file_size(old), 400u);

  send(40);  // more than fits: the block goes into one file whole, and the next flush moves it aside
  current = Lines(file);
  ASSERT_GE(current.size(), 40u);
  for (size_t i = 0; i < 40; ++i) {
    // Counted from the end, since events sent before the block may come first in the same file.
    EXPECT_EQ(current[current.size() - 40 + i]["data"]["LevelStarted"], std::to_string(sent - 40 + static_cast<int>(i)));
  }
  send(1);
  // The old file now holds what was current a moment ago, so its earlier contents have been
  // replaced.
  EXPECT_EQ(Lines(old).size(), current.size());
  EXPECT_EQ(Lines(file).size(), 1u);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u) << "the current file and one old one";
}

}  // namespace
