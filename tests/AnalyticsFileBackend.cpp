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

std::vector<json> Lines(const std::filesystem::path& path) {
  std::vector<json> lines;
  std::istringstream in(ReadWhole(path));
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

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
  AnalyticsReporter::EventReportAds(analyticsScenes::BallSelection, analyticsAdsEvents::RewardGiven);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], (json{{"time", 3.0}, {"event", "BallSelection"}, {"data", {{"RewardGiven", "None"}}}}));
  EXPECT_EQ(rw::ActiveServices().analytics->Sent().size(), 2u) << "the run's events are kept for the dump too";
}

TEST(AnalyticsFileBackend, AwkwardTextStaysOnOneParsableLine) {
  TempDir dir;
  rw::FileAnalyticsBackend backend(dir.path(), false);
  const std::string values[] = {"quote \" and backslash \\", "new\nline", "bad utf-8 \xff\xfe", std::string("nul\0", 4)};
  for (const std::string& value : values) backend.CustomEvent("GamePlay", {{"Key", value}});
  backend.Flush();
  const auto lines = Lines(dir / "analytics.ndjson");
  ASSERT_EQ(lines.size(), std::size(values));
  EXPECT_EQ(lines[0]["data"]["Key"], values[0]);
  EXPECT_EQ(lines[1]["data"]["Key"], values[1]);
  EXPECT_EQ(lines[3]["data"]["Key"], values[3]);
}

TEST(AnalyticsFileBackend, LaterRunsAppend) {
  TempDir dir;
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
  backend.Flush();
  int errors = 0;
  for (const std::string& line : log.Lines()) errors += line.find("analytics: cannot write") != std::string::npos;
  EXPECT_EQ(errors, 1) << "logged once, not on every flush";

  std::filesystem::remove(file);
  backend.CustomEvent("GamePlay", {{"LevelFailed", "3"}});
  backend.Flush();
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i]["data"]["LevelFailed"], std::to_string(i + 1));
  EXPECT_TRUE(log.Contains("works again"));
}

}  // namespace
