// Rewarded videos: each outcome's callback, run only from Tick; closing early grants nothing and says so; consent on
// requests.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/RecordingDevice.h"
#include "platform/services/SimulatedAdvertising.h"

namespace {

using rw::AdOutcome;
using rw::RewardedOverlay;
using rw::SimulatedAdvertising;

constexpr double kVideoSeconds = 3;
// A quarter second is exact in binary, so twelve ticks add up to exactly the three seconds of the
// video and the tests can name the very tick that ends it.
constexpr double kFrame = 0.25;
const std::string kStorePage = "https://rollway.example/store/rollway";

class AdsRewardedVideo : public ::testing::Test {
 protected:
  AdsRewardedVideo() : scope_(MakeSet()) {}

  static rw::ServiceSet MakeSet() {
    rw::ServiceSet set;
    set.ads = std::make_unique<SimulatedAdvertising>(rw::AdSettings{kVideoSeconds, AdOutcome::Fill}, kStorePage);
    set.device = std::make_unique<rw::RecordingDevice>();
    return set;
  }
  // The cast is valid because MakeSet puts a SimulatedAdvertising in this slot; another type there
  // would make it undefined behaviour.
  SimulatedAdvertising& ads() { return static_cast<SimulatedAdvertising&>(*scope_.set().ads); }
  rw::Device& device() { return *scope_.set().device; }

  void Request() {
    ads().ShowRewardedVideo([this] { ++successes; }, [this] { ++failures; }, [this] { ++closes; });
  }
  // Ticks in whole frames, rounding a partial frame up: Run(1) ticks four times, at t = 0, 0.25,
  // 0.5 and 0.75. The small margin prevents an extra tick when rounding leaves t just short of the
  // end.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) ads().Tick(kFrame);
  }

  int successes = 0;
  int failures = 0;
  int closes = 0;

 private:
  rw::ScopedServices scope_;
};

enum class Player { Watches, ClosesAtOneSecond, SkipsToEnd };

// One row per way a request can end. The three counts are the expected totals after the run, and
// in every row exactly one of them is 1.
struct OutcomeCase {
  const char* name;
  AdOutcome outcome;
  Player player;
  int successes;
  int failures;
  int closes;
  bool overlayShown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

const OutcomeCase kOutcomes[] = {
    {"FillWatchedToTheEnd", AdOutcome::Fill, Player::Watches, 1, 0, 0, true},
    {"FillClosedEarly", AdOutcome::Fill, Player::ClosesAtOneSecond, 0, 0, 1, true},
    {"FillSkippedByAScript", AdOutcome::Fill, Player::SkipsToEnd, 1, 0, 0, true},
    {"NoFill", AdOutcome::NoFill, Player::Watches, 0, 1, 0, false},
    {"Fail", AdOutcome::Fail, Player::Watches, 0, 1, 0, false},
};

class AdsOutcomes : public AdsRewardedVideo, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AdsOutcomes, CallsTheRightCallbackOnceAndNeverInsideTheRequest) {
  const OutcomeCase& c = GetParam();
  ads().Initialize();
  ads().SetOutcome(c.outcome);
  Request();
  EXPECT_EQ(successes + failures + closes, 0) << "callbacks must wait for the frame loop";
  // Checked before any tick: the overlay goes up within the request itself, and only for a fill,
  // although the callbacks wait.
  EXPECT_EQ(ads().Overlay()->IsShowing(), c.overlayShown);
  switch (c.player) {
    case Player::Watches: break;
    case Player::ClosesAtOneSecond:
      Run(1);
      ads().Overlay()->CloseEarly();
      EXPECT_EQ(closes, 0) << "closing runs its callback from the next tick";
      break;
    case Player::SkipsToEnd:
      ads().Overlay()->SkipToEnd();
      EXPECT_EQ(successes, 0) << "not even a skip runs the callback by itself";
      break;
  }
  // Runs two seconds past a full video, so a callback that fired twice, or a reward arriving after
  // an early close, would show in the counts.
  Run(kVideoSeconds + 2);
  EXPECT_EQ(successes, c.successes);
  EXPECT_EQ(failures, c.failures);
  EXPECT_EQ(closes, c.closes);
  EXPECT_FALSE(ads().Overlay()->IsShowing());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AdsOutcomes, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsRewardedVideo, TheRewardWaitsForTheWholeCountdown) {
  ads().Initialize();
  Request();
  EXPECT_EQ(ads().Overlay()->RemainingWholeSeconds(), 3);
  // Eleven ticks make 2.75 seconds. The remaining 0.25 is shown as 1 because the display rounds
  // up, and the twelfth tick grants the reward.
  Run(kVideoSeconds - kFrame);
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(ads().Overlay()->RemainingWholeSeconds(), 1);
  ads().Tick(kFrame);
  EXPECT_EQ(successes, 1);
}

TEST_F(AdsRewardedVideo, RequestsAreNonPersonalisedUnlessConsentIsExactlyOne) {
  ads().Initialize();
  struct Case {
    std::optional<int> consent;
    bool nonPersonalised;
  };
  // The unset case has to come first: the loop never clears the preference, so after the second
  // row there is always a value stored.
  const Case cases[] = {{std::nullopt, true}, {0, true}, {2, true}, {-1, true}, {1, false}};
  for (const Case& c : cases) {
    if (c.consent) rw::PlayerPrefs::SetInt("ConsentSet", *c.consent);
    // With no fill, no overlay stays up to block the next request, so all the cases can be
    // requested in a row without a tick between them.
    ads().SetOutcome(AdOutcome::NoFill);
    Request();
  }
  ASSERT_EQ(ads().Requests().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ads().Requests()[i].nonPersonalised, cases[i].nonPersonalised) << "request " << i;
  }
}

TEST_F(AdsRewardedVideo, InitialiseIgnoresLaterCalls) {
  rw::LogCapture log;
  ads().Initialize();
  ads().Initialize();
  ads().Initialize();
  EXPECT_TRUE(ads().IsInitialized());
  int lines = 0;
  // The bool adds 1 for a matching line and 0 otherwise. The capture starts before the first call,
  // so the one expected line is in it.
  for (const std::string& line : log.Lines()) lines += line.starts_with("ads: initialised");
  EXPECT_EQ(lines, 1);
}

TEST_F(AdsRewardedVideo, OfflineInitialiseCompletesOnTheFirstOnlineFrame) {
  device().SetInternetReachable(false);
  ads().Initialize();
  EXPECT_FALSE(ads().IsInitialized());
  Run(1);
  EXPECT_FALSE(ads().IsInitialized());
  Request();
  Run(kFrame);
  EXPECT_EQ(failures, 1) << "no video before the service is initialised";
  // Initialize is not called again: the earlier call stays pending, and the first tick with a
  // connection completes it.
  device().SetInternetReachable(true);
  ads().Tick(kFrame);
  EXPECT_TRUE(ads().IsInitialized());
  Request();
  Run(kVideoSeconds);
  EXPECT_EQ(successes, 1);
}

TEST_F(AdsRewardedVideo, NoVideoWhileOfflineOrWhileAnotherIsShowing) {
  ads().Initialize();
  Request();
  Request();
  Run(kFrame);
  EXPECT_EQ(failures, 1) << "the second request fails at once";
  device().SetInternetReachable(false);
  // One frame of the first video has already run, so three more seconds are enough to finish it,
  // here without a connection.
  Run(kVideoSeconds);
  EXPECT_EQ(successes, 1) << "the video already showing still grants its reward";
  // No video is showing by now, so this failure can only come from being offline.
  Request();
  Run(kFrame);
  EXPECT_EQ(failures, 2);
}

TEST_F(AdsRewardedVideo, ACallbackThatRequestsAgainIsAnsweredOnALaterTick) {
  ads().Initialize();
  ads().SetOutcome(AdOutcome::NoFill);
  int nested = 0;
  // The outer failure callback makes the second request while the first tick is still running
  // callbacks. Its answer is held for the next tick, so a callback that retries on failure cannot
  // loop forever within one frame.
  ads().ShowRewardedVideo({}, [&] { ads().ShowRewardedVideo({}, [&] { ++nested; }, {}); }, {});
  ads().Tick(kFrame);
  EXPECT_EQ(nested, 0);
  ads().Tick(kFrame);
  EXPECT_EQ(nested, 1);
}

TEST_F(AdsRewardedVideo, StoreRatingOpensTheStorePage) {
  ads().OpenStoreRating();
  EXPECT_EQ(device().OpenedUrls(), std::vector<std::string>{kStorePage});
}

}  // namespace
