// Every level that has a route is beaten by the autoplay bot, headless, with at least a fifth of its countdown
// left: once with seed 1, once with seed 2 setting off 0.7 s late. The margins are printed and recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>
#include <tuple>

#include "bot/Route.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

constexpr double kLeastShareLeft = 20;

struct Variant {
  unsigned seed;
  double delay;
};
constexpr Variant kVariants[] = {{1, 0}, {2, 0.7}};

class AutoplayLevels : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(AutoplayLevels, CompletedWithAFifthOfTheCountdownLeft) {
  const auto [level, which] = GetParam();
  const Variant variant = kVariants[which];
  // Every level is proven: one without its route is a level nobody has shown can be finished.
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(ROLLWAY_CONTENT_DIR) / RouteFileOf(level)))
      << "level " << level << " has no route: " << RouteFileOf(level);
  rw::testing::TempDir data;
  char args[160];
  std::snprintf(args, sizeof args, "--headless --autoplay %d --seed %u --autoplay-delay %.2f", level, variant.seed,
                variant.delay);
  const GameRun run = RunGameBinary(std::string(args) + " --data-dir " + data.path().string());
  ASSERT_EQ(run.status, 0) << args << "\n" << run.output;
  std::smatch found;
  const std::regex line(R"(autoplay: level \d+ completed in ([0-9.]+) s, countdown left ([0-9.]+) s \(([0-9]+) %\))");
  ASSERT_TRUE(std::regex_search(run.output, found, line)) << run.output;
  const double left = std::stod(found[2]);
  const double share = std::stod(found[3]);
  std::cout << "level " << level << " seed " << variant.seed << ": " << found[2] << " s left (" << found[3]
            << " %), played in " << found[1] << " s\n";
  RecordProperty("secondsLeft", found[2].str());
  RecordProperty("shareLeft", found[3].str());
  EXPECT_GE(share, kLeastShareLeft) << RouteFileOf(level) << ": only " << left << " s left\n" << run.output;
}

std::string Name(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  const auto [level, which] = info.param;
  char name[32];
  std::snprintf(name, sizeof name, "Level%02d_Seed%u", level, kVariants[which].seed);
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachLevel, AutoplayLevels,
                         ::testing::Combine(::testing::Range(1, 26), ::testing::Values(0, 1)), Name);

}  // namespace
