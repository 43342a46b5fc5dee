// Every level is proven by the autoplay bot, headless, each way a player takes it:
// - its racing line, once with seed 1 and once with seed 2 setting off 0.7 s late, with at least a tenth of the
//   countdown left;
// - the same racing line with the level's hazards made non-solid, which must cost the bot fewer lives or change
//   its time: a hazard that costs nothing when solid is scenery;
// - its shortcut line, the risky way a good player takes, beating the level's gold time;
// - its gems line, finishing with every one of the level's gems picked up.
// The margins are printed and recorded, and a failed run names the route file and where the ball was lost.
// The sanitizer build plays only the racing line, seed 1 and late: the other ways prove the levels' content, which
// the release builds prove the same, at a tenth of the cost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <regex>
#include <tuple>

#include "bot/Route.h"
#include "platform/core/Log.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

constexpr double kLeastShareLeft = 10;
// A change of time smaller than this is the noise of a run, not the cost of a hazard.
constexpr double kLeastHazardCost = 1;

enum class Way { Racing, Late, Shortcut, Gems };

void PrintTo(Way way, std::ostream* out) {
  static constexpr const char* kWays[] = {"racing", "late", "shortcut", "gems"};
  *out << kWays[static_cast<int>(way)];
}

#ifdef ROLLWAY_SANITIZED
constexpr bool kContentProofs = false;
#else
constexpr bool kContentProofs = true;
#endif

struct Finish {
  double seconds = 0;
  double left = 0;
  double share = 0;
  int livesUsed = 0;
  int gems = 0;
  int gemsInLevel = 0;
  std::string medal;
};

// Plays level `level` with the bot; fails the test, with the game's output, unless the bot finishes.
std::optional<Finish> Play(int level, const std::string& options) {
  rw::testing::TempDir data;
  const std::string args =
      rw::Format("--headless --autoplay {} {} --data-dir {}", level, options, data.path().string());
  const GameRun run = RunGameBinary(args);
  EXPECT_EQ(run.status, 0) << RouteFileOf(level) << ": " << args << "\n" << run.output;
  std::smatch found;
  const std::regex line(
      R"(autoplay: level \d+ completed in ([0-9.]+) s, countdown left ([0-9.]+) s \(([0-9]+) %\), )"
      R"(lives used ([0-9]+), gems ([0-9]+)/([0-9]+), medal ([a-z]+))");
  if (!std::regex_search(run.output, found, line)) {
    ADD_FAILURE() << RouteFileOf(level) << ": " << args << ": no completion line\n" << run.output;
    return std::nullopt;
  }
  return Finish{std::stod(found[1]), std::stod(found[2]),  std::stod(found[3]), std::stoi(found[4]),
                std::stoi(found[5]), std::stoi(found[6]), found[7]};
}

void Report(int level, const char* way, const Finish& finish) {
  std::cout << "level " << level << " " << way << ": " << finish.left << " s left (" << finish.share
            << " %), played in " << finish.seconds << " s, lives used " << finish.livesUsed << ", gems " << finish.gems
            << "/" << finish.gemsInLevel << ", medal " << finish.medal << "\n";
}

class AutoplayLevels : public ::testing::TestWithParam<std::tuple<int, Way>> {};

TEST_P(AutoplayLevels, Proven) {
  const auto [level, way] = GetParam();
  // Every level is proven: one without its route is a level nobody has shown can be finished.
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(ROLLWAY_CONTENT_DIR) / RouteFileOf(level)))
      << "level " << level << " has no route: " << RouteFileOf(level);
  if (!kContentProofs && (way == Way::Shortcut || way == Way::Gems)) {
    GTEST_SKIP() << "the level's content is proven on the release builds";
  }
  switch (way) {
    case Way::Racing: {
      const std::optional<Finish> solid = Play(level, "--seed 1");
      if (!solid) return;
      Report(level, "seed 1", *solid);
      RecordProperty("secondsLeft", rw::Format("{}", solid->left));
      RecordProperty("shareLeft", rw::Format("{}", solid->share));
      EXPECT_GE(solid->share, kLeastShareLeft) << RouteFileOf(level) << ": only " << solid->left << " s left";
      if (!kContentProofs) break;
      const std::optional<Finish> off = Play(level, "--seed 1 --hazards-off");
      if (!off) return;
      Report(level, "hazards off", *off);
      EXPECT_TRUE(off->livesUsed < solid->livesUsed || std::abs(off->seconds - solid->seconds) >= kLeastHazardCost)
          << RouteFileOf(level) << ": its hazards cost the bot nothing: " << solid->seconds << " s and "
          << solid->livesUsed << " lives with them solid, " << off->seconds << " s and " << off->livesUsed
          << " without";
      break;
    }
    case Way::Late: {
      const std::optional<Finish> late = Play(level, "--seed 2 --autoplay-delay 0.70");
      if (!late) return;
      Report(level, "seed 2", *late);
      EXPECT_GE(late->share, kLeastShareLeft) << RouteFileOf(level) << ": only " << late->left << " s left";
      break;
    }
    case Way::Shortcut: {
      const std::optional<Finish> quick = Play(level, "--seed 1 --route shortcut");
      if (!quick) return;
      Report(level, "shortcut", *quick);
      EXPECT_EQ(quick->medal, "gold") << RouteFileOf(level) << ": the shortcut took " << quick->seconds << " s";
      break;
    }
    case Way::Gems: {
      const std::optional<Finish> tour = Play(level, "--seed 1 --route gems");
      if (!tour) return;
      Report(level, "gems", *tour);
      EXPECT_EQ(tour->gemsInLevel, 3) << RouteFileOf(level);
      EXPECT_EQ(tour->gems, tour->gemsInLevel) << RouteFileOf(level) << ": the gems line left some behind";
      break;
    }
  }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<int, Way>>& info) {
  const auto [level, way] = info.param;
  static constexpr const char* kNames[] = {"Racing", "Late", "Shortcut", "Gems"};
  char name[32];
  std::snprintf(name, sizeof name, "Level%02d_%s", level, kNames[static_cast<int>(way)]);
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachLevel, AutoplayLevels,
                         ::testing::Combine(::testing::Range(1, 26),
                                            ::testing::Values(Way::Racing, Way::Late, Way::Shortcut, Way::Gems)),
                         Name);

}  // namespace
