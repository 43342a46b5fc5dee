// The rating prompt shows itself once enough events were counted, at most once per launch, and is reported.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/InGameRatingPrompt.h"
#include "platform/services/Rating.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingDevice.h"
#include "services/RatingReport.h"

namespace {

// Checks when the rating prompt appears, what it reports to analytics and what its two answers do.
// Each Fixture installs a new prompt, a recording analytics sink and a recording device, which
// stands for a new launch. LevelComplete follows the order the prompt needs, first counting an
// event and then asking for the pop-up.
const std::string kStorePage = "https://rollway.example/store/rollway";

struct Fixture {
  // The body runs after scope has put the new services in place, so the report is installed with
  // this fixture's prompt active.
  explicit Fixture(int showAfterEvents) : scope(Make(showAfterEvents)) { InstallRatingReport(); }
  static rw::ServiceSet Make(int showAfterEvents) {
    rw::ServiceSet set;
    set.rating = std::make_unique<rw::InGameRatingPrompt>(rw::RatingSettings{showAfterEvents}, kStorePage);
    set.analytics = std::make_unique<rw::RecordingAnalytics>();
    set.device = std::make_unique<rw::RecordingDevice>();
    return set;
  }
  const std::vector<rw::AnalyticsEvent>& Sent() { return scope.set().analytics->Sent(); }
  // The level-complete step: count one event, then ask for the pop-up.
  void LevelComplete() {
    rw::Rating::CountCustomEvent();
    rw::Rating::RequestShow();
  }
  rw::ScopedServices scope;
};

TEST(RatingPrompt, ShowsOnTheThresholdEventOnlyAndReportsItOnce) {
  for (const int threshold : {1, 3, 5}) {
    SCOPED_TRACE("threshold " + std::to_string(threshold));
    Fixture f(threshold);
    rw::LogCapture log;
    // Stops one short of the threshold: with 3, two level completions stay hidden and the third,
    // after the loop, shows the pop-up. With 1 the loop does not run at all.
    for (int i = 1; i < threshold; ++i) {
      f.LevelComplete();
      EXPECT_FALSE(rw::Rating::IsShowing()) << "after " << i << " events";
    }
    EXPECT_TRUE(f.Sent().empty());
    f.LevelComplete();
    EXPECT_TRUE(rw::Rating::IsShowing());
    // The size is asserted first because the next lines read element 0.
    ASSERT_EQ(f.Sent().size(), 1u);
    EXPECT_EQ(f.Sent()[0].name, "GamePlay");
    EXPECT_EQ(f.Sent()[0].data, (std::map<std::string, std::string>{{"Rateus", "None"}}));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"RateUs Pop Up Displayed"})
        << "two-argument form: no start-up line, then the pop-up line";
  }
}

TEST(RatingPrompt, AtMostOncePerLaunch) {
  Fixture f(3);
  for (int i = 0; i < 3; ++i) f.LevelComplete();
  ASSERT_TRUE(rw::Rating::IsShowing());
  // Asks again while the pop-up is already up, which must not send a second report.
  rw::Rating::RequestShow();
  f.scope.set().rating->Later();
  EXPECT_FALSE(rw::Rating::IsShowing());
  // Ten more events would pass the threshold of 3 several times over if the count started again
  // after the answer.
  for (int i = 0; i < 10; ++i) f.LevelComplete();
  EXPECT_FALSE(rw::Rating::IsShowing());
  EXPECT_EQ(f.Sent().size(), 1u) << "neither a second request nor later events show it again";
}

TEST(RatingPrompt, RateOpensTheStorePageAndLaterDoesNot) {
  for (const bool rate : {true, false}) {
    Fixture f(1);
    // One event meets the threshold of 1, so the pop-up is showing when it is answered.
    f.LevelComplete();
    if (rate) {
      f.scope.set().rating->Rate();
    } else {
      f.scope.set().rating->Later();
    }
    EXPECT_FALSE(rw::Rating::IsShowing());
    EXPECT_EQ(f.scope.set().device->OpenedUrls(),
              rate ? std::vector<std::string>{kStorePage} : std::vector<std::string>{});
  }
}

TEST(RatingPrompt, RequestingBeforeAnyCountShowsNothing) {
  Fixture f(1);
  // Zero events are below the threshold of 1, so a request alone is not enough.
  rw::Rating::RequestShow();
  EXPECT_FALSE(rw::Rating::IsShowing());
  f.scope.set().rating->Rate();
  EXPECT_TRUE(f.scope.set().device->OpenedUrls().empty()) << "a hidden pop-up's button does nothing";
}

}  // namespace
