// Medals and gems: the medal a time earns at the exact boundaries, the medal times a level file may give and the
// place named when it gives bad ones, the gems' indices a level may hold, the completion panel's lines, and gems
// picked up in play, kept through a fall and brought to the records only by a finished run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GamePlaySceneRun.h"
#include "actors/BallsInPlay.h"
#include "actors/Gem.h"
#include "actors/LevelRoot.h"
#include "gameplay/RunRecordPanel.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/Rigidbody.h"
#include "services/GamePrefs.h"
#include "platform/core/FileIo.h"
#include "services/Catalogue.h"
#include "services/Medals.h"
#include "services/Replays.h"
#include "services/Records.h"

namespace {

const MedalTimes kTimes{{60, 48, 40}};

TEST(MedalThresholds, ATimeEarnsTheMedalItEqualsToTheHundredthAndNonePastBronze) {
  struct Case {
    double seconds;
    Medal medal;
    Medal next;
  };
  const Case cases[] = {
      {12, Medal::Gold, Medal::None},       {40, Medal::Gold, Medal::None},
      {40.004, Medal::Gold, Medal::None},   // shown as 0:40.00, the gold time itself
      {40.005, Medal::Silver, Medal::Gold}, // shown as 0:40.01
      {40.01, Medal::Silver, Medal::Gold},  {48, Medal::Silver, Medal::Gold},
      {48.01, Medal::Bronze, Medal::Silver}, {60, Medal::Bronze, Medal::Silver},
      {60.01, Medal::None, Medal::Bronze},  {600, Medal::None, Medal::Bronze},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(MedalFor(c.seconds, kTimes), c.medal);
    EXPECT_EQ(NextMedal(c.medal, kTimes), c.next);
  }
  EXPECT_EQ(MedalFor(1, std::nullopt), Medal::None) << "a level without medal times gives none";
  EXPECT_EQ(NextMedal(Medal::None, std::nullopt), Medal::None);
}

TEST(MedalThresholds, MedalTimesMustEachBeFasterThanTheOneBefore) {
  struct Case {
    std::array<double, 3> seconds;
    const char* problem;  // a part of it; empty for none
  };
  const Case cases[] = {
      {{60, 48, 40}, ""},
      {{0.03, 0.02, 0.01}, ""},
      {{60, 60, 40}, "the silver time 60 must be faster than the bronze time 60"},
      {{60, 48, 48.004}, "the gold time"},  // the same to the hundredth
      {{40, 48, 60}, "the silver time 48 must be faster"},
      {{60, 48, 0}, "the gold time 0 is not a number of seconds"},
      {{60, 48, 0.004}, "the gold time"},
      {{-1, -2, -3}, "the bronze time -1"},
      {{1e9, 48, 40}, "the bronze time"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = MedalTimesProblem(c.seconds);
    if (std::string(c.problem).empty()) {
      EXPECT_FALSE(problem) << *problem;
    } else {
      ASSERT_TRUE(problem) << c.problem;
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
  }
}

// ---- what a level file may say ----

class LevelFileMedalsAndGems : public EngineTest {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("rollway-medals-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Builds `objects` as a file's object list; the error, or empty.
  std::string Build(const std::string& objects) {
    std::ofstream(dir / "level.json") << R"({"objects": [)" << objects << "]}";
    scene = std::make_unique<rw::Scene>("Test", -1);
    try {
      rw::SceneLoader(dir).Build(*scene, "level.json");
      return {};
    } catch (const rw::ContentError& e) {
      return e.what();
    }
  }
  // A LevelRoot under a holder, so the level check, which takes a level root at the top of its file, leaves it be.
  std::string BuildRoot(const std::string& rootFields) {
    return Build(R"({"name": "Holder", "children": [{"name": "Level99", "components": [{"type": "LevelRoot")" +
                 rootFields + "}]}]}");
  }
  const LevelRoot& Root() const {
    return *scene->roots().front()->transform().GetChild(0)->gameObject().GetComponent<LevelRoot>();
  }

  std::filesystem::path dir;
  std::unique_ptr<rw::Scene> scene;
};

TEST_F(LevelFileMedalsAndGems, BadMedalTimesAreRefusedWithTheFileAndThePlace) {
  struct Case {
    const char* fields;
    const char* error;  // a part of it; empty: it loads
  };
  const Case cases[] = {
      {R"(, "medalTimes": [90.5, 70, 55.25])", ""},
      {R"(, "medalTimes": null)", ""},
      {R"(, "medalTimes": [90, 70])", "level.json: /objects/0/children/0/components/0/medalTimes: expected [bronze, silver, gold]"},
      {R"(, "medalTimes": {"gold": 3})", "/objects/0/children/0/components/0/medalTimes: expected [bronze"},
      {R"(, "medalTimes": [90, "fast", 40])", "/objects/0/children/0/components/0/medalTimes/1: expected a number of seconds"},
      {R"(, "medalTimes": [40, 70, 90])", "/objects/0/children/0/components/0/medalTimes: the silver time 70 must be faster"},
      {R"(, "medalTimes": [90, 70, -5])", "/objects/0/children/0/components/0/medalTimes: the gold time -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string error = BuildRoot(c.fields);
    if (std::string(c.error).empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  ASSERT_EQ(BuildRoot(R"(, "medalTimes": [90.5, 70, 55.25])"), "");
  EXPECT_EQ(Root().medalTimes, (MedalTimes{{90.5, 70, 55.25}}));
  ASSERT_EQ(BuildRoot(""), "");
  EXPECT_FALSE(Root().medalTimes) << "a level without them has no medals";
}

TEST_F(LevelFileMedalsAndGems, ALevelsGemsAreItsThreeEachIndexOnce) {
  const auto gem = [](const std::string& name, int index) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "Gem", "index": )" +
           std::to_string(index) + "}]}";
  };
  const std::string error = Build(R"({"name": "Level99", "components": [{"type": "LevelRoot"}], "children": [)" +
                                  gem("GemA", 1) + "," + gem("GemB", 1) + "," + gem("GemC", 5) + "," + gem("GemD", 0) +
                                  "]}");
  EXPECT_NE(error.find("level.json"), std::string::npos) << error;
  EXPECT_NE(error.find("the gems '/Level99/GemA' and '/Level99/GemB' both have index 1"), std::string::npos) << error;
  EXPECT_NE(error.find("the gem '/Level99/GemC' has index 5; a level's gems are 0 to 2"), std::string::npos) << error;
  EXPECT_EQ(error.find("GemD"), std::string::npos) << error;
}

// The menus read a level's medal times from the head of its file, without building it: the same times the build
// reads, the same place named for bad ones, and nothing past the root's components.
TEST_F(LevelFileMedalsAndGems, TheHeadOfALevelFileGivesTheMedalTimesTheBuildReads) {
  struct Case {
    const char* text;
    std::optional<MedalTimes> times;
    const char* problem;  // a part of it; empty for none
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "L", "components": [{"type": "LevelRoot", "medalTimes": [60, 48, 40]}]}]})",
       MedalTimes{{60, 48, 40}}, ""},
      {R"(// a level
          {"objects": [{"name": "L", "components": [{"type": "RenderSettings"}, {"type": "LevelRoot", "medalTimes": [9, 8, 7]}],
                        "children": [{"name": "x", "position": [1, 2 3]}]}]})",
       MedalTimes{{9, 8, 7}}, ""},  // the damage past the components is not read
      {R"({"objects": [{"name": "L", "components": [{"type": "LevelRoot"}]}]})", std::nullopt, ""},
      {R"({"objects": [{"name": "L", "children": [], "components": [{"type": "LevelRoot", "medalTimes": [3, 2, 1]}]}]})",
       MedalTimes{{3, 2, 1}}, ""},
      {R"({"objects": [{"name": "L", "components": [{"type": 7}, {"type": "LevelRoot", "medalTimes": [40, 48, 60]}]}]})",
       std::nullopt, "level.json: /objects/0/components/1/medalTimes: the silver time 48 must be faster"},
      {R"({"objects": [{"name": "L", "components": [{"type": "LevelRoot", "medalTimes": [60, 48]}]}]})", std::nullopt,
       "level.json: /objects/0/components/0/medalTimes: expected [bronze, silver, gold]"},
      {R"({"objects": [{"name": "L", "components": [{"type": "LevelRoot", "medalTimes": [60, 48, 40]])", std::nullopt,
       "level.json:1:"},
      {"[]", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LevelRoot::FileMedals read = LevelRoot::MedalTimesInFile(c.text, "level.json");
    EXPECT_EQ(read.times, c.times);
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(read.problem, "");
    } else {
      EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
    }
  }
  for (int level = 1; level <= Catalogue::kLevelCount; ++level) {
    const std::filesystem::path file = LevelFileOf(level);
    const std::string text = rw::ReadInputFile(std::filesystem::path(ROLLWAY_CONTENT_DIR) / file).text;
    rw::Scene built("Level", -1);
    rw::SceneLoader loader(ROLLWAY_CONTENT_DIR);
    loader.Build(built, "scenes/LevelPictureStage.json");  // what a level file refers to outside itself
    loader.Build(built, file);
    const LevelRoot* root = built.roots().back()->GetComponent<LevelRoot>();
    ASSERT_NE(root, nullptr) << file;
    EXPECT_EQ(LevelRoot::MedalTimesInFile(text, file.string()).times, root->medalTimes) << file;
  }
}

// ---- the completion panel ----

TEST(CompletionPanelLines, TheMedalWonWithTheTimeTheNextAsksForAndTheGems) {
  struct Case {
    Medal medal;
    Medal next;
    double nextSeconds;
    const char* line;
  };
  const Case cases[] = {
      {Medal::Gold, Medal::None, 0, "Gold medal"},
      {Medal::Silver, Medal::Gold, 40, "Silver medal \u00b7 Gold at 0:40.00"},
      {Medal::Bronze, Medal::Silver, 48.5, "Bronze medal \u00b7 Silver at 0:48.50"},
      {Medal::None, Medal::Bronze, 65, "No medal \u00b7 Bronze at 1:05.00"},
      {Medal::None, Medal::None, 0, ""},  // a level without medals
  };
  for (const Case& c : cases) {
    RunResult run;
    run.medal = c.medal;
    run.nextMedal = c.next;
    run.nextMedalSeconds = c.nextSeconds;
    EXPECT_EQ(RunRecordPanel::MedalLine(run), c.line);
  }
  EXPECT_EQ(GemsText(0), "Gems 0/3");
  EXPECT_EQ(GemsText(0b101), "Gems 2/3");
  EXPECT_EQ(GemsText(kAllGems), "Gems 3/3");
}

// ---- in play, on level 1 as shipped (two gems beside the way, one beyond the terrace's rail) ----

class GemsInPlay : public GamePlaySceneRun {
 protected:
  static constexpr const char* kLevel = "/Levels_Container/Level01/";

  GamePlay& Play() {
    GamePlay& gp = Load(0);
    RunGameSeconds(1);
    EXPECT_NE(BallInPlay(), nullptr);
    return gp;
  }
  static Gem& GemNamed(const std::string& name) {
    rw::GameObject* object = rw::FindByPath(kLevel + name);
    EXPECT_NE(object, nullptr) << name;
    return *object->GetComponent<Gem>();
  }
  // The ball in play put where `at` is, at rest, and a few physics steps run.
  void PutBallAt(const rw::Vec3& at) {
    rw::GameObject* ball = BallInPlay();
    ASSERT_NE(ball, nullptr);
    ball->transform().SetPosition(at);
    if (auto* body = ball->GetComponent<rw::Rigidbody>()) body->SetVelocity({0, 0, 0});
    RunGameSeconds(0.1);
  }
  void RollThrough(const std::string& gem) { PutBallAt(GemNamed(gem).transform().position()); }
  std::string PanelText(const char* child) const {
    const rw::GameObject* o = rw::FindByPath(std::string("/PanelsCanvas/LevelComplete/Window/") + child);
    return o != nullptr ? o->GetComponent<rw::Text>()->text : "(none)";
  }
};

TEST_F(GemsInPlay, GemsPickedStayPickedThroughAFallAndTheFinishBringsThemToTheRecordsWithTheMedal) {
  SetPref(PrefKeys::kCoins, 250);
  GamePlay& gp = Play();
  RollThrough("Gem1");
  Gem& first = GemNamed("Gem1");
  EXPECT_TRUE(first.picked());
  EXPECT_FALSE(first.body->activeSelf()) << "it vanishes";
  EXPECT_TRUE(first.sparkle->activeSelf()) << "with its sparkle";
  EXPECT_EQ(gp.GemSound->isPlaying(), GamePrefs::IsOn(PrefKeys::kSound));
  EXPECT_EQ(gp.rules().gems(), 0b001);

  // Into the dead zone: a life goes, the ball comes back at the start, and the gem stays picked for this run.
  PutBallAt({0, -12, 30});
  RunGameSeconds(1);
  ASSERT_EQ(gp.rules().livesLost(), 1);
  ASSERT_NE(BallInPlay(), nullptr);
  EXPECT_TRUE(first.picked());
  EXPECT_FALSE(first.body->activeSelf());
  RollThrough("Gem1");
  RollThrough("Gem3");
  EXPECT_EQ(gp.rules().gems(), 0b101);

  Complete();
  const std::optional<RunResult>& run = Records::LastRun();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->gems, 0b101);
  EXPECT_EQ(run->medal, Medal::Gold) << run->seconds << " s against level 1's gold time";
  EXPECT_EQ(Records::Of(1)->gems, 0b101);
  EXPECT_EQ(Records::Of(1)->bestMedal, Medal::Gold);
  EXPECT_EQ(PanelText("Gems"), "Gems 2/3");
  EXPECT_EQ(PanelText("Medal"), "Gold medal");
  RunRealSeconds(2);
  EXPECT_EQ(Pref(PrefKeys::kCoins), 350) << "gems and medals pay no coins";
}

TEST_F(GemsInPlay, ARunThatFailsBringsNoGemsAndTheNextRunStartsWithoutThem) {
  GamePlay& gp = Play();
  RollThrough("Gem2");
  ASSERT_EQ(gp.rules().gems(), 0b010);
  TimeRunsOut();
  AwaitFailurePanel();
  EXPECT_FALSE(Records::Of(1));

  // The level again from its start, with game time running, as the failure panel's restart reloads it.
  rw::Time::SetTimeScale(1);
  GamePlay& again = Play();
  EXPECT_EQ(again.rules().gems(), 0);
  EXPECT_FALSE(GemNamed("Gem2").picked());
  EXPECT_TRUE(GemNamed("Gem2").body->activeSelf());
  Complete();
  ASSERT_TRUE(Records::Of(1));
  EXPECT_EQ(Records::Of(1)->gems, 0);
  EXPECT_EQ(PanelText("Gems"), "Gems 0/3");
}

}  // namespace
