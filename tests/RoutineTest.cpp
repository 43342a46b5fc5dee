// Timed routines: game-time and real-time waits, frames, and ending with their owner or a scene load.
#include <gtest/gtest.h>

#include "tests/EngineFixture.h"

namespace {

// Runs coroutines that write to a log as they resume, while the tests advance the engine by a
// known number of frames. The log shows when a routine went on, and the engine's routine count
// shows whether it is still alive. A routine is started through its component and lives no longer
// than that object stays active or the scene stays loaded.
class Waiter : public rw::Component {
 public:
  std::vector<std::string> log;
  rw::Routine Scaled(double s) {
    co_await rw::WaitSeconds{s};
    log.push_back("scaled");
  }
  rw::Routine Real(double s) {
    co_await rw::WaitRealSeconds{s};
    log.push_back("real");
  }
  rw::Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("frame " + std::to_string(rw::Time::FrameCount()));
      co_await rw::NextFrame{};
    }
    log.push_back("done");
  }
  // Deactivating the object does not cut the running code short: it goes on to the next wait, and
  // the entry after that would appear only if the engine resumed it.
  rw::Routine SelfDeactivating() {
    co_await rw::NextFrame{};
    gameObject().SetActive(false);
    log.push_back("after deactivate");
    co_await rw::NextFrame{};
    log.push_back("never");
  }
};

}  // namespace

class RoutineTest : public EngineTest {
 protected:
  Waiter* MakeWaiter() { return Make("W")->AddComponent<Waiter>(); }
};

TEST_F(RoutineTest, GameTimeWaitsStretchWithTheScaleAndNeverEndAtZero) {
  engine.SetFixedFrameTime(0.1);
  auto* w = MakeWaiter();
  rw::Time::SetTimeScale(0);
  w->StartRoutine(w->Scaled(0.5));
  w->StartRoutine(w->Real(0.5));
  engine.RunFrames(50);
  EXPECT_EQ(w->log, (std::vector<std::string>{"real"}));
  rw::Time::SetTimeScale(0.5f);
  // Nine frames at half scale make 0.45 s of game time, just short of the 0.5 s asked for. The
  // fifty frames at scale 0 counted for nothing.
  engine.RunFrames(9);
  EXPECT_EQ(w->log.size(), 1u);
  engine.RunFrames(1);  // 10 frames of 0.05 s of game time
  EXPECT_EQ(w->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  auto* w = MakeWaiter();
  // Read before the start, because the routine runs up to its first wait inside StartRoutine and
  // its first entry carries this same frame number.
  const auto first = rw::Time::FrameCount();
  w->StartRoutine(w->Frames(3));
  engine.RunFrames(5);
  const std::vector<std::string> expected{"frame " + std::to_string(first), "frame " + std::to_string(first + 1),
                                          "frame " + std::to_string(first + 2), "done"};
  EXPECT_EQ(w->log, expected);
}

TEST_F(RoutineTest, EndsWithoutResumingWhenItsObjectIsDestroyedOrDeactivated) {
  for (const bool destroy : {true, false}) {
    auto* w = MakeWaiter();
    w->StartRoutine(w->Scaled(0.1));
    EXPECT_EQ(engine.routineCount(), 1u);
    if (destroy) {
      rw::Destroy(w->gameObject());
      engine.RunFrame();
    } else {
      w->gameObject().SetActive(false);
      // Deactivation ends the routine at once, whereas destruction takes a frame. Showing the
      // object again must not revive it, hence the empty log after thirty more frames.
      EXPECT_EQ(engine.routineCount(), 0u);
      w->gameObject().SetActive(true);
      engine.RunFrames(30);
      EXPECT_TRUE(w->log.empty());
      rw::Destroy(w->gameObject());
      engine.RunFrame();
    }
    EXPECT_EQ(engine.routineCount(), 0u) << (destroy ? "destroyed" : "deactivated");
  }
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
  auto* w = MakeWaiter();
  w->StartRoutine(w->SelfDeactivating());
  engine.RunFrames(5);
  EXPECT_EQ(w->log, (std::vector<std::string>{"after deactivate"}));
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, RefusedWhileInactiveAndEndedByASceneLoad) {
  rw::LogCapture log;
  auto* w = MakeWaiter();
  w->gameObject().SetActive(false);
  w->StartRoutine(w->Scaled(0.1));
  EXPECT_EQ(engine.routineCount(), 0u);
  EXPECT_TRUE(log.Contains("cannot start while the object is inactive"));
  w->gameObject().SetActive(true);
  w->StartRoutine(w->Scaled(10));
  // Keeps the waiter's object through the load, so the routine's end is down to the load itself
  // and not to its owner being destroyed.
  engine.scene().DontDestroyOnLoad(w->gameObject());
  engine.LoadBuildList();
  engine.LoadNow("MainMenu");
  EXPECT_EQ(engine.routineCount(), 0u);
  EXPECT_NE(engine.scene().FindByPath("/W"), nullptr) << "kept objects survive the load";
}
