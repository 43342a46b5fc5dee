// The recording of runs in the shipped gameplay scene, on a data directory: the level recorded, kept and shown as
// a ghost is the one the gameplay controller plays (a restart from the completion panel included); a level's kept
// best run is read once in a process; and a best time left without its run lets the next run as fast be kept.
#include <gtest/gtest.h>

#include <memory>

#include "GameplaySceneLoad.h"
#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GhostBall.h"
#include "gameplay/RunRecording.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/InputReplay.h"
#include "platform/ui/UiQuery.h"
#include "services/PrefKeys.h"
#include "services/Records.h"
#include "services/Replays.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::testing::ReadWhole;
using rw::testing::WriteWhole;

// Level 7 (index 6): no tutorial stops its clock.
constexpr int kLevel = 7;

class RunRecordingScene : public ::testing::Test {
 protected:
  // A fresh run of the game on the same data directory, recording.
  void Start() {
    engine.reset();
    rw::EngineOptions o;
    o.headless = true;
    o.fixedDt = 1.0 / 60.0;
    o.seed = 1;
    o.dataDir = dir.path();
    engine = std::make_unique<rw::Engine>(o);
    RunRecording::Install(*engine, {true, {}});
    engine->LoadBuildList();
  }
  // The gameplay scene loaded with the stored level and restart mark, and its first frame run.
  void Play(int storedLevel, int restartMark = 0) {
    rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, storedLevel);
    rw::PlayerPrefs::SetInt(PrefKeys::kRestartButtonClicked, restartMark);
    LoadGameplayScene(*engine);
    engine->RunFrame();
  }
  // Frames until the kept best run has been read and its ghost made, or a good while without one.
  bool GhostShows() {
    for (int frame = 0; frame < 600; ++frame) {
      if (rw::FindByPath("/Ghost") != nullptr) return true;
      engine->RunFrame();
    }
    return false;
  }
  void RunGameSeconds(double seconds) {
    const double until = rw::Time::Now() + seconds;
    while (rw::Time::Now() < until && rw::Time::TimeScale() > 0) engine->RunFrame();
  }
  // The finish reached now: the time the run is submitted with.
  double Finish() {
    const double seconds = TimerGame::Instance->SecondsUsed();
    GamePlay::Instance->LevelComplete_CutScene();
    return seconds;
  }
  const rw::Json& RecordedGame() { return engine->Find<rw::InputRecorder>()->replay().game; }
  std::filesystem::path BestRun() const { return BestRuns::PathOf(kLevel); }

  rw::testing::TempDir dir;
  rw::ScopedServices services;
  rw::LogCapture log;
  std::unique_ptr<rw::Engine> engine;
};

TEST_F(RunRecordingScene, ARestartFromTheCompletionPanelRecordsKeepsAndShowsTheLevelPlayed) {
  Start();
  Play(kLevel - 1);
  EXPECT_EQ(RecordedGame()["level"], kLevel);
  RunGameSeconds(2);
  Finish();
  ASSERT_TRUE(std::filesystem::exists(BestRun())) << "the first finish is a best time";
  RunGameSeconds(5.05);
  rw::Button* restart = rw::FindButtonFor(engine->scene(), "Restart", nullptr);
  ASSERT_NE(restart, nullptr);
  ASSERT_TRUE(restart->Click());
  ASSERT_EQ(rw::PlayerPrefs::GetInt(PrefKeys::kSaveLevelValue), kLevel) << "the restart stores the next level";
  // Once kept, the run is known to the process: what the disk holds now is not read again for this level.
  const std::string kept = ReadWhole(BestRun());
  WriteWhole(BestRun(), "not a replay\n");
  const GamePlay* before = GamePlay::Instance.get();
  for (int frame = 0; frame < 10 && GamePlay::Instance.get() == before; ++frame) engine->RunFrame();
  ASSERT_NE(GamePlay::Instance.get(), before) << "the level reloaded";
  ASSERT_EQ(GamePlay::Instance->levelIndex, kLevel - 1);

  EXPECT_EQ(RecordedGame()["level"], kLevel);
  EXPECT_EQ(RecordedGame()["levelHash"], LevelContentHash(engine->options().contentDir, kLevel));
  EXPECT_TRUE(GhostShows()) << "the level's own best run";
  EXPECT_FALSE(log.Contains("best run: " + BestRun().string()));

  RunGameSeconds(0.5);
  Finish();
  const ParsedGameReplay best = ParseGameReplay(ReadWhole(BestRun()), BestRun().string());
  ASSERT_TRUE(best.replay) << "the faster restarted run is kept: " << best.problem;
  EXPECT_EQ(best.replay->game.level, kLevel);
  EXPECT_NE(ReadWhole(BestRun()), kept);
}

TEST_F(RunRecordingScene, AKeptBestRunIsReadOnceInAProcess) {
  Start();
  Play(kLevel - 1);
  Finish();
  ASSERT_TRUE(std::filesystem::exists(BestRun()));
  std::string older = ReadWhole(BestRun());
  older.replace(older.find(kGameVersion), std::string(kGameVersion).size(), "0.9.0");
  WriteWhole(BestRun(), older);

  Start();
  for (int load = 0; load < 3; ++load) {
    Play(kLevel - 1);
    EXPECT_FALSE(GhostShows());
  }
  EXPECT_EQ(log.Count("best run: " + BestRun().string() + ": made by version 0.9.0, this is " + kGameVersion +
                      "; no ghost"),
            1);
}

TEST_F(RunRecordingScene, ABestTimeWithoutItsRunLetsTheNextRunAsFastBeKept) {
  const struct {
    const char* name;
    const char* kept;  // the best run's file as the killed process left it; null for none
    double slower;     // how much slower than the best time the run is
    bool keptAfter;
  } cases[] = {
      {"no run kept", nullptr, 0, true},
      {"a damaged run", "{\"rollway-replay\": 1, \"vers", 0, true},
      {"another version's run", "older", 0, true},
      {"a slower run is no best", nullptr, 0.5, false},
      {"a run that plays is kept already", "fits", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    if (c.kept != nullptr) {
      // A run of the level kept first, for the one that plays and another version's.
      Start();
      Play(kLevel - 1);
      Finish();
      const std::string fits = ReadWhole(BestRun());
      std::filesystem::remove(dir.path() / Records::kFileName);
      std::string text = c.kept;
      if (text == "fits") text = fits;
      if (text == "older") text = std::string(fits).replace(fits.find(kGameVersion), std::string(kGameVersion).size(), "0.9.0");
      WriteWhole(BestRun(), text);
    }
    Start();
    Play(kLevel - 1);
    RunGameSeconds(1);
    // The process before this one finished as fast, wrote its record and was killed before its best run.
    Records::Submit(kLevel, TimerGame::Instance->SecondsUsed() - c.slower, 0);
    const std::string before = std::filesystem::exists(BestRun()) ? ReadWhole(BestRun()) : std::string();
    Finish();
    const std::string after = std::filesystem::exists(BestRun()) ? ReadWhole(BestRun()) : std::string();
    if (c.keptAfter) {
      const ParsedGameReplay best = ParseGameReplay(after, BestRun().string());
      ASSERT_TRUE(best.replay) << best.problem;
      EXPECT_EQ(best.replay->game.level, kLevel);
      EXPECT_NE(after, before);
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
