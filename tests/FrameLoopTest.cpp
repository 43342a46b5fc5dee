// The frame loop's order, its clocks and fixed steps, Start before Update, and deferred destruction.
#include <gtest/gtest.h>

#include "tests/EngineFixture.h"

namespace {

// The list that hooks and routines currently write to. It is null outside a test body, so a hook
// that runs while the fixture is being taken down records nothing instead of writing to a list
// that is already gone.
std::vector<std::string>* g_trace = nullptr;

void Trace(const std::string& what) {
  if (g_trace != nullptr) g_trace->push_back(what);
}

class Recorder : public rw::Component {
 public:
  void Awake() override { Trace(name() + ".Awake"); }
  void OnEnable() override { Trace(name() + ".OnEnable"); }
  void Start() override { Trace(name() + ".Start"); }
  void Update() override { Trace(name() + ".Update"); }
  void FixedUpdate() override { Trace(name() + ".FixedUpdate"); }
  void LateUpdate() override { Trace(name() + ".LateUpdate"); }
  void OnDisable() override { Trace(name() + ".OnDisable"); }
  void OnDestroy() override { Trace(name() + ".OnDestroy"); }
};

class Early : public Recorder {};

// Marks where the engine's own steps fall among the component hooks, by writing to the same list
// as Recorder.
class Stepper : public rw::Subsystem {
 public:
  void PollInput(rw::InputState&) override { Trace("input"); }
  void FixedStep(float) override { Trace("physics"); }
  void Render() override { Trace("render"); }
};

// Traces before it suspends, so starting it gives one entry at once and each later resumption
// gives one more.
rw::Routine TraceEachFrame() {
  for (;;) {
    Trace("routine");
    co_await rw::NextFrame{};
  }
}

class RoutineOwner : public rw::Component {
 public:
  void Start() override { StartRoutine(TraceEachFrame()); }
};

}  // namespace

// Early adds nothing to Recorder but this order, so a difference between the two in a trace comes
// from the number alone.
RW_COMPONENT(Early) { t.Order(-10); }

class FrameLoopTest : public EngineTest {
 protected:
  // Tests read `trace` directly, while components reach it through the global pointer.
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
};

TEST_F(FrameLoopTest, OneFrameRunsItsStepsInOrder) {
  // At normal scale a frame of 0.02 s holds exactly one fixed step, so each fixed-step entry is
  // expected once.
  engine.SetFixedFrameTime(0.02);
  engine.AddSubsystem(std::make_unique<Stepper>());
  auto* a = Make("A");
  a->AddComponent<Recorder>();
  a->AddComponent<RoutineOwner>();
  trace.clear();
  engine.RunFrame();  // Start runs, the routine's first part runs inside Start
  trace.clear();
  engine.RunFrame();
  // Within a fixed step the components' FixedUpdate comes before the physics, and a waiting
  // routine resumes between Update and LateUpdate.
  const std::vector<std::string> expected{"input", "A.FixedUpdate", "physics", "A.Update", "routine", "A.LateUpdate",
                                          "render"};
  EXPECT_EQ(trace, expected);
}

TEST_F(FrameLoopTest, StartComesOnceBeforeTheFirstUpdateAndAwakeAtCreation) {
  auto* a = Make("A");
  a->AddComponent<Recorder>();
  EXPECT_EQ(trace, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  trace.clear();
  engine.RunFrames(2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.Start"), 1);
  // A Start that never ran would be found at the end of the list, past any Update, and fail here
  // too.
  EXPECT_LT(std::find(trace.begin(), trace.end(), "A.Start") - trace.begin(),
            std::find(trace.begin(), trace.end(), "A.Update") - trace.begin());
}

TEST_F(FrameLoopTest, HooksRunOnlyWhileActiveAndEnabled) {
  auto* a = Make("A");
  auto* child = Make("Child", a);
  auto* r = child->AddComponent<Recorder>();
  engine.RunFrame();
  a->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  trace.clear();
  engine.RunFrames(3);
  EXPECT_TRUE(trace.empty());
  a->SetActive(true);
  r->SetEnabled(false);
  engine.RunFrame();
  // Reactivating the parent enables the child's component at once, and SetEnabled(false) then
  // disables it before the frame. Neither Awake nor Start comes a second time, and the frame
  // itself adds nothing.
  EXPECT_EQ(trace, (std::vector<std::string>{"Child.OnEnable", "Child.OnDisable"}));
}

TEST_F(FrameLoopTest, AwakeWaitsForTheFirstActivationAndRunsOnce) {
  auto* a = Make("A");
  a->SetActive(false);
  // Added to an inactive object, the component must stay silent until the first activation, which
  // brings both Awake and OnEnable; the second brings OnEnable alone.
  a->AddComponent<Recorder>();
  EXPECT_TRUE(trace.empty());
  a->SetActive(true);
  a->SetActive(false);
  a->SetActive(true);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.Awake"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.OnEnable"), 2);
}

TEST_F(FrameLoopTest, ExecutionOrderNumbersComeBeforeSceneOrder) {
  Make("First")->AddComponent<Recorder>();
  Make("Second")->AddComponent<Early>();
  trace.clear();
  engine.RunFrame();
  std::vector<std::string> starts;
  for (const auto& t : trace) {
    // Only the order of the Start hooks is compared; "First" was made first, so creation order
    // alone would put it ahead.
    if (t.ends_with(".Start")) starts.push_back(t);
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"Second.Start", "First.Start"}));
}

TEST_F(FrameLoopTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
  struct Case {
    double frameTime;
    float timeScale;
    int frames;
    int expectedSteps;
  };
  // The counts follow from a step of 0.02 s. Ten frames of 0.01 s make 0.1 s, so 5 steps; five of
  // 0.04 s make 0.2 s, so 10; ten of 0.02 s at half scale make 0.1 s, so 5. The clamped frame of
  // 0.1 s also gives 5.
  const Case cases[] = {{0.02, 1, 10, 10}, {0.01, 1, 10, 5}, {0.04, 1, 5, 10}, {0.02, 0, 10, 0}, {0.02, 0.5f, 10, 5},
                        {1.0, 1, 1, 5}};  // a long frame is clamped to 0.1 s
  for (const Case& c : cases) {
    // A new engine for each case keeps time left over from one case out of the next one's count.
    rw::Engine e(Options());
    e.SetFixedFrameTime(c.frameTime);
    std::vector<std::string> local;
    g_trace = &local;
    e.scene().CreateObject("S")->AddComponent<Recorder>();
    rw::Time::SetTimeScale(c.timeScale);
    e.RunFrames(c.frames);
    EXPECT_EQ(std::count(local.begin(), local.end(), "S.FixedUpdate"), c.expectedSteps)
        << "frame time " << c.frameTime << ", scale " << c.timeScale;
    // `local` is declared after `e` and so destroyed before it. Pointing back to `trace` here
    // keeps a hook that runs while `e` is destroyed from writing to a dead list.
    g_trace = &trace;
  }
}

TEST_F(FrameLoopTest, ClocksAdvanceScaledAndRealAndTheScaleSurvivesALoad) {
  engine.SetFixedFrameTime(0.1);
  rw::Time::SetTimeScale(0.5f);
  engine.RunFrames(10);
  // Ten frames of 0.1 s are 1.0 s of real time, and at scale 0.5 they are 0.5 s of game time.
  EXPECT_NEAR(rw::Time::RealNow(), 1.0, 1e-6);
  EXPECT_NEAR(rw::Time::Now(), 0.5, 1e-6);
  EXPECT_FLOAT_EQ(rw::Time::UnscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(rw::Time::DeltaTime(), 0.05f);
  engine.LoadBuildList();
  engine.LoadNow("Ball Selection");  // a scene that leaves the scale alone
  EXPECT_FLOAT_EQ(rw::Time::TimeScale(), 0.5f);
}

TEST_F(FrameLoopTest, DestroyIsDeferredToTheEndOfTheFrame) {
  class Destroyer : public rw::Component {
   public:
    rw::Ref<rw::GameObject> victim;
    bool sawVictimAfter = false;
    void Update() override {
      if (victim) {
        rw::Destroy(*victim);
        // Read straight after the call, the reference must still hold, since the object goes only
        // at the end of the frame.
        sawVictimAfter = static_cast<bool>(victim);
      }
    }
  };
  // Made before the killer, the victim comes first in scene order, so its Update runs before it is
  // destroyed.
  auto* victim = Make("Victim");
  victim->AddComponent<Recorder>();
  auto* d = Make("Killer")->AddComponent<Destroyer>();
  d->victim = victim;
  rw::Ref<rw::GameObject> handle = victim;
  engine.RunFrame();
  EXPECT_TRUE(d->sawVictimAfter);
  EXPECT_FALSE(handle);
  EXPECT_TRUE(handle.IsDangling());
  // The victim's own Update ran in the frame it was destroyed, then it went.
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Victim.Update"), trace.end());
  EXPECT_EQ(trace.back(), "Victim.OnDestroy");
}

TEST_F(FrameLoopTest, ObjectsMadeDuringAPassWaitForTheNextFrame) {
  class Spawner : public rw::Component {
   public:
    int made = 0;
    void Update() override {
      // Only the first Update spawns, so the counts below belong to a single object.
      if (made++ == 0) {
        auto* go = gameObject().scene().CreateObject("Spawned");
        go->AddComponent<Recorder>();
      }
    }
  };
  Make("Spawner")->AddComponent<Spawner>();
  engine.RunFrame();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Spawned.Update"), 0);
  // Awake runs inside CreateObject and AddComponent, in the middle of the pass; Start and Update
  // wait for the next frame.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Spawned.Awake"), 1);
  engine.RunFrame();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Spawned.Start"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Spawned.Update"), 1);
}

TEST_F(FrameLoopTest, QuitRunsEveryQuitHookOnce) {
  class Quitter : public rw::Component {
   public:
    int calls = 0;
    void OnApplicationQuit() override { ++calls; }
  };
  auto* q = Make("Q")->AddComponent<Quitter>();
  // Requested before Run(), the quit makes the loop end by itself. The explicit Quit() afterwards
  // must not call the hooks again.
  engine.RequestQuit();
  EXPECT_EQ(engine.Run(), 0);
  engine.Quit();
  EXPECT_EQ(q->calls, 1);
}

namespace {

// How long Run() lets a frame take at the least, for each way the loop can be paced.
TEST(FramePacing, TheBudgetFollowsTheCapVsyncAFixedFrameTimeAndAnUnseenWindow) {
  struct Case {
    const char* what;
    int maxFps;
    bool vsync;
    bool fixed;
    bool background;
    double budget;
  };
  // Which setting wins: a fixed frame time removes the wait even for an unseen window, an unseen
  // window overrides both cap and vsync, and vsync overrides the cap. A budget of 0 means no wait;
  // a cap of 120 gives 1/120 s, about 8.3 ms.
  const Case cases[] = {
      {"the cap", 120, false, false, false, 1.0 / 120},
      {"vsync paces", 120, true, false, false, 0},
      {"no cap", 0, false, false, false, 0},
      {"fixed frame time runs flat out", 120, false, true, false, 0},
      {"unseen, cap", 120, false, false, true, 1.0 / rw::Engine::kBackgroundFps},
      {"unseen, vsync", 120, true, false, true, 1.0 / rw::Engine::kBackgroundFps},
      {"unseen, no cap", 0, false, false, true, 1.0 / rw::Engine::kBackgroundFps},
      {"unseen, fixed frame time", 120, false, true, true, 0},
  };
  for (const Case& c : cases) {
    rw::EngineOptions options;
    options.headless = true;
    options.maxFps = c.maxFps;
    rw::Engine engine(options);
    // An empty optional leaves the frame time unfixed; the value 0.01 itself plays no part in the
    // expected budget.
    engine.SetFixedFrameTime(c.fixed ? std::optional<double>(0.01) : std::nullopt);
    engine.SetVsyncActive(c.vsync);
    engine.SetBackground(c.background);
    EXPECT_DOUBLE_EQ(engine.FrameBudget(), c.budget) << c.what;
  }
}

}  // namespace
