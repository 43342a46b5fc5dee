// ReportEvents: each handler's report, the level number it keeps, and its registration for scene files.
#include "services/ReportEvents.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/RecordingAnalytics.h"
#include "tests/EngineFixture.h"
#include "tests/ServicesTestUtil.h"

namespace {

using Data = std::map<std::string, std::string>;

// A row pairs a handler with what its report must hold: scene is the event's name and key is its
// single data key. The value has no column because it is the level number, which the test sets.
struct HandlerCase {
  const char* handler;
  std::function<void(ReportEvents&)> call;
  const char* scene;
  const char* key;
};

// Row order matters: the test calls the handlers in this order and matches row i with event i + 1.
// LevelClicked is left out because it takes an argument and changes the level, and PlayClicked
// because it sends "None" instead of a level.
const HandlerCase kLevelHandlers[] = {
    {"PauseClicked", &ReportEvents::PauseClicked, "GamePlay", "PauseClicked"},
    {"ResumeClicked", &ReportEvents::ResumeClicked, "GamePlay", "ResumedFromPause"},
    {"Levelfailed", &ReportEvents::Levelfailed, "GamePlay", "LevelFailed"},
    {"LevelCleared", &ReportEvents::LevelCleared, "GamePlay", "LevelCompleted"},
    {"GameplayStarted", &ReportEvents::GameplayStarted, "GamePlay", "GamePlayStartWithLevel"},
    {"GameQuited", &ReportEvents::GameQuited, "GamePlay", "QuitedGame"},
};

class ReportEventsTest : public EngineTest {
 protected:
  // MakeSet must be static, since it runs while scope_ is being initialised, before the fixture's
  // own members exist.
  ReportEventsTest() : scope_(MakeSet()) {}
  static rw::ServiceSet MakeSet() {
    rw::ServiceSet set;
    set.analytics = std::make_unique<rw::RecordingAnalytics>();
    return set;
  }
  const std::vector<rw::AnalyticsEvent>& Sent() { return scope_.set().analytics->Sent(); }

  // Goes through the scene loader instead of AddComponent, so a missing registration or an unread
  // levelNo field fails the test. componentJson is pasted in as it stands and must be one whole
  // JSON object. The returned reference points into the engine's scene and is good only while that
  // object lives.
  ReportEvents& FromScene(const std::string& componentJson) {
    rw::testing::WriteWhole(dir_ / "scene.json",
                            R"({"objects": [{"name": "Reporter", "components": [)" + componentJson + "]}]}");
    rw::SceneLoader(dir_.path()).Build(engine.scene(), "scene.json");
    engine.scene().Wake();
    return *engine.scene().FindByPath("/Reporter")->GetComponent<ReportEvents>();
  }

 private:
  rw::ScopedServices scope_;
  rw::testing::TempDir dir_;
};

TEST_F(ReportEventsTest, LevelClickedKeepsTheLevelForEveryLaterHandler) {
  // The file gives 7 and the click gives 5, so a handler that kept the loaded number would be told
  // apart from one that follows the click.
  ReportEvents& reporter = FromScene(R"({"type": "ReportEvents", "levelNo": 7})");
  EXPECT_EQ(reporter.levelNo, 7) << "levelNo is set from the scene file";
  reporter.LevelClicked(5);
  EXPECT_EQ(reporter.levelNo, 5);
  for (const HandlerCase& h : kLevelHandlers) h.call(reporter);

  // An ASSERT, because the indexing below would run past the end if an event were missing. The
  // extra 1 is LevelClicked's own report, which sits at index 0.
  ASSERT_EQ(Sent().size(), 1 + std::size(kLevelHandlers));
  EXPECT_EQ(Sent()[0].name, "LevelsSelection");
  EXPECT_EQ(Sent()[0].data, (Data{{"LevelsSelected", "5"}}));
  for (std::size_t i = 0; i < std::size(kLevelHandlers); ++i) {
    EXPECT_EQ(Sent()[i + 1].name, kLevelHandlers[i].scene) << kLevelHandlers[i].handler;
    EXPECT_EQ(Sent()[i + 1].data, (Data{{kLevelHandlers[i].key, "5"}})) << kLevelHandlers[i].handler;
  }
}

TEST_F(ReportEventsTest, HandlersSendTheSceneSetLevelUntilLevelClickedChangesIt) {
  ReportEvents& reporter = FromScene(R"({"type": "ReportEvents", "levelNo": 12})");
  reporter.LevelCleared();
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].data, (Data{{"LevelCompleted", "12"}}));
}

TEST_F(ReportEventsTest, PlayClickedIsTheTwoArgumentMainMenuReport) {
  // levelNo is 3 here so that "None" in the data proves PlayClicked leaves the level out.
  ReportEvents& reporter = FromScene(R"({"type": "ReportEvents", "levelNo": 3})");
  rw::LogCapture log;
  reporter.PlayClicked();
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].name, "MainMenu");
  EXPECT_EQ(Sent()[0].data, (Data{{"PlayButtonClicked", "None"}}));
  // The two-argument report writes no startup line, unlike the form that takes a parameter.
  EXPECT_EQ(log.Count("Initialize on Startup"), 0);
}

TEST_F(ReportEventsTest, EveryHandlerCanBeBoundByName) {
  ReportEvents& reporter = FromScene(R"({"type": "ReportEvents"})");
  const rw::TypeInfo& type = reporter.type();
  EXPECT_EQ(type.name, "ReportEvents");
  ASSERT_NE(type.FindField("levelNo"), nullptr);
  for (const char* op : {"PlayClicked", "PauseClicked", "ResumeClicked", "Levelfailed", "LevelCleared",
                         "GameplayStarted", "GameQuited"}) {
    ASSERT_NE(type.FindOp(op), nullptr) << op;
    EXPECT_EQ(type.FindOp(op)->arg, rw::ArgKind::None) << op;
  }
  const rw::OpInfo* levelClicked = type.FindOp("LevelClicked");
  ASSERT_NE(levelClicked, nullptr);
  ASSERT_EQ(levelClicked->arg, rw::ArgKind::Int);
  // Calls through the registered operation with a JSON number, so 9 in levelNo shows that the
  // argument is converted and reaches LevelClicked.
  levelClicked->call(reporter, rw::Json(9));
  EXPECT_EQ(reporter.levelNo, 9);
}

}  // namespace
