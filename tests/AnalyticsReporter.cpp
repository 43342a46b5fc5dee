// The reporter's three forms: the event and entry they send, the flush after it, and the diagnostic line before.
#include "services/AnalyticsReporter.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/RecordingAnalytics.h"

namespace {

// Records the order of sends and flushes, and how many log lines had been written at each send.
class SpyAnalytics : public rw::RecordingAnalytics {
 public:
  // The log is held by reference, so the LogCapture must outlive the spy.
  SpyAnalytics(bool initializeOnStartup, const rw::LogCapture& log)
      : RecordingAnalytics(initializeOnStartup, [] { return 0.0; }), log_(log) {}
  // Notes the call and the line count before forwarding, so linesAtSend holds what had been logged
  // when the send began. A line written afterwards would not be counted.
  void CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) override {
    calls.push_back("send");
    linesAtSend = log_.Lines().size();
    RecordingAnalytics::CustomEvent(name, data);
  }
  // Shares the calls list with CustomEvent, which is what lets the test see a flush that comes
  // before its send.
  void Flush() override {
    calls.push_back("flush");
    RecordingAnalytics::Flush();
  }
  std::vector<std::string> calls;
  std::size_t linesAtSend = 0;

 private:
  const rw::LogCapture& log_;
};

// Chooses which reporter function the test calls. WithParameter and TwoArgument are overloads of
// EventReport, while Ads goes to EventReportAds.
enum class Form { WithParameter, Ads, TwoArgument };

// Which inputs count depends on form: Ads reads adsEvent, the others read gameEvent, and only
// WithParameter reads parameter. The unused ones are filled with {} or empty text and have no
// effect on the result.
struct ReportCase {
  const char* name;
  Form form;
  analyticsScenes scene;
  analyticsGameEvents gameEvent;
  analyticsAdsEvents adsEvent;
  std::string parameter;
  std::string expectedName;
  std::string expectedKey;
  std::string expectedValue;
  bool writesStartupLine;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages. Without it the struct would be shown as raw bytes.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// The two-argument and ads forms take no text and must send "None" as the value. The last column
// is false for the two-argument form alone, the one that writes no diagnostic line.
const ReportCase kCases[] = {
    {"LevelCompletedWithLevel3", Form::WithParameter, analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
     {}, "3", "GamePlay", "LevelCompleted", "3", true},
    {"BallSelectedWithEmptyText", Form::WithParameter, analyticsScenes::BallSelection,
     analyticsGameEvents::BallSelectedForGameplay, {}, "", "BallSelection", "BallSelectedForGameplay", "", true},
    {"PlayButtonTwoArgument", Form::TwoArgument, analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked,
     {}, "", "MainMenu", "PlayButtonClicked", "None", false},
    {"MainMenuToGamePlayTwoArgument", Form::TwoArgument, analyticsScenes::LevelsSelection,
     analyticsGameEvents::MainMenuToGamePlay, {}, "", "LevelsSelection", "MainMenuToGamePlay", "None", false},
    {"RewardGivenAds", Form::Ads, analyticsScenes::BallSelection, {}, analyticsAdsEvents::RewardGiven, "",
     "BallSelection", "RewardGiven", "None", true},
    {"RewardFailAds", Form::Ads, analyticsScenes::GamePlay, {}, analyticsAdsEvents::RewardFail, "", "GamePlay",
     "RewardFail", "None", true},
};

// The bool is the backend's initializeOnStartup setting, so each report case is run under both
// settings.
class AnalyticsReporterForms : public ::testing::TestWithParam<std::tuple<ReportCase, bool>> {};

TEST_P(AnalyticsReporterForms, SendsOneEventWithOneEntryThenFlushes) {
  const auto& [c, initializeOnStartup] = GetParam();
  // Declared before the services so that it is destroyed after them; the spy keeps a reference to
  // it.
  rw::LogCapture log;
  rw::ServiceSet set;
  auto spy = std::make_unique<SpyAnalytics>(initializeOnStartup, log);
  // Taken before the pointer is moved away. Moving a unique_ptr does not move the object, so the
  // reference stays good while scope keeps the services alive.
  SpyAnalytics& backend = *spy;
  set.analytics = std::move(spy);
  rw::ScopedServices scope(std::move(set));

  switch (c.form) {
    case Form::WithParameter: AnalyticsReporter::EventReport(c.scene, c.gameEvent, c.parameter); break;
    case Form::Ads: AnalyticsReporter::EventReportAds(c.scene, c.adsEvent); break;
    case Form::TwoArgument: AnalyticsReporter::EventReport(c.scene, c.gameEvent); break;
  }

  // Must stop the test on failure, since the next lines read element 0.
  ASSERT_EQ(backend.Sent().size(), 1u);
  EXPECT_EQ(backend.Sent()[0].name, c.expectedName);
  EXPECT_EQ(backend.Sent()[0].data, (std::map<std::string, std::string>{{c.expectedKey, c.expectedValue}}));
  // Comparing the whole list catches a missing flush, a second one and the wrong order at once.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"send", "flush"}));
  // The setting changes only the wording of the line. Whether a line is written at all depends on
  // the form.
  const char* line = initializeOnStartup ? "Initialize on Startup" : "Not Initialize on Startup";
  const std::vector<std::string> expectedLines =
      c.writesStartupLine ? std::vector<std::string>{line} : std::vector<std::string>{};
  // Compares all captured lines, so an extra message fails as well as a missing one. For
  // RewardGivenAds with the setting off, the log must be exactly "Not Initialize on Startup".
  EXPECT_EQ(log.Lines(), expectedLines);
  // For a form that logs, the count at the send must be 1; had the line come after the event it
  // would be 0. For the two-argument form both sides are 0.
  EXPECT_EQ(backend.linesAtSend, expectedLines.size()) << "the line is written before the event is sent";
}

// Combine crosses the six cases with both bool values, giving twelve tests.
INSTANTIATE_TEST_SUITE_P(Forms, AnalyticsReporterForms,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores. The suffix separates the two runs of a case, as in
                           // RewardFailAds_InitOnStartup and RewardFailAds_NoInitOnStartup.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_InitOnStartup" : "_NoInitOnStartup");
                         });

// A row holds the enumerator, its expected number and its expected name, so the number is pinned
// independently of the order of declaration.
template <class E>
using NameTable = std::vector<std::tuple<E, int, std::string>>;

// One template serves all three enums, with NameOf chosen by overload for E. The name is streamed
// with the number check so that a failure tells which row it came from.
template <class E>
void ExpectValuesAndNames(const NameTable<E>& table) {
  for (const auto& [value, number, name] : table) {
    EXPECT_EQ(static_cast<int>(value), number) << name;
    EXPECT_EQ(NameOf(value), name);
  }
}

// Inserting or reordering an enumerator without explicit values would shift the numbers after it
// and fail here, even if the names still matched.
TEST(AnalyticsReporterEnums, ValuesAndNamesAreFixed) {
  using S = analyticsScenes;
  ExpectValuesAndNames(NameTable<S>{{S::BallSelection, 0, "BallSelection"},
                                    {S::MainMenu, 1, "MainMenu"},
                                    {S::LevelsSelection, 2, "LevelsSelection"},
                                    {S::GamePlay, 3, "GamePlay"}});
  using G = analyticsGameEvents;
  // The numbers jump from 2 to 6, so the rows can't be checked by counting up and each states its
  // own number.
  ExpectValuesAndNames(NameTable<G>{{G::GameQuitFromMainMenu, 0, "GameQuitFromMainMenu"},
                                    {G::GameQuitFromBallSelection, 1, "GameQuitFromBallSelection"},
                                    {G::BallSelectedForGameplay, 2, "BallSelectedForGameplay"},
                                    {G::CurrentLevel, 6, "CurrentLevel"},
                                    {G::MainMenuToGamePlay, 7, "MainMenuToGamePlay"},
                                    {G::LastLevel, 8, "LastLevel"},
                                    {G::PlayButtonClicked, 9, "PlayButtonClicked"},
                                    {G::LevelsSelected, 10, "LevelsSelected"},
                                    {G::CarSelected, 11, "CarSelected"},
                                    {G::ModeSelected, 12, "ModeSelected"},
                                    {G::LevelFailed, 13, "LevelFailed"},
                                    {G::LevelCompleted, 14, "LevelCompleted"},
                                    {G::PauseClicked, 15, "PauseClicked"},
                                    {G::ResumedFromPause, 16, "ResumedFromPause"},
                                    {G::LevelRestarted, 17, "LevelRestarted"},
                                    {G::NextLevelClicked, 18, "NextLevelClicked"},
                                    {G::MovedToMainMenuFromGameplay, 19, "MovedToMainMenuFromGameplay"},
                                    {G::QuitedGame, 20, "QuitedGame"},
                                    {G::GamePlayStartWithLevel, 21, "GamePlayStartWithLevel"},
                                    {G::LevelSelectionStart, 22, "LevelSelectionStart"},
                                    {G::Rateus, 23, "Rateus"}});
  using A = analyticsAdsEvents;
  ExpectValuesAndNames(NameTable<A>{{A::Banner, 0, "Banner"},
                                    {A::Interstitial, 1, "Interstitial"},
                                    {A::RewardedAdShown, 2, "RewardedAdShown"},
                                    {A::RewardGiven, 3, "RewardGiven"},
                                    {A::RewardFail, 4, "RewardFail"}});
}

TEST(AnalyticsReporterEnums, ANumberOutsideTheTableIsNamedUnknownRatherThanCrashing) {
  // 4 lies in the gap between BallSelectedForGameplay at 2 and CurrentLevel at 6, so a range check
  // against the largest value alone would not catch it.
  EXPECT_STREQ(NameOf(static_cast<analyticsGameEvents>(4)), "Unknown");
  // 9 is past the last scene, GamePlay at 3, which covers the other kind of bad number.
  EXPECT_STREQ(NameOf(static_cast<analyticsScenes>(9)), "Unknown");
}

}  // namespace
