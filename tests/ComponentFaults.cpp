// A component whose hook throws is logged once and disabled; the rest of the scene runs on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/EventHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/EngineFixture.h"

namespace {

// Throws from the one hook it is told to, every time that hook runs.
class Thrower : public rw::Component {
 public:
  // The name of the hook that throws. Left empty it matches none, since Maybe is always given a
  // real name.
  std::string in;
  // Raised just before each throw, so a value of 1 shows that the component was not called again
  // after its fault.
  int calls = 0;

  void Awake() override { Maybe("Awake"); }
  void Start() override { Maybe("Start"); }
  void Update() override { Maybe("Update"); }
  void FixedUpdate() override { Maybe("FixedUpdate"); }
  void LateUpdate() override { Maybe("LateUpdate"); }
  void OnTriggerEnter(rw::Collider&) override { Maybe("OnTriggerEnter"); }
  void Boom() { Maybe("Boom"); }
  void StartFailingRoutine() { StartRoutine(FailAfterAFrame()); }

 private:
  void Maybe(const std::string& hook) {
    if (hook != in) return;
    ++calls;
    throw std::runtime_error("boom in " + hook);
  }
  // This ignores the chosen hook. The wait puts the throw in a later frame, when the engine
  // resumes the routine, and not inside the StartRoutine call.
  rw::Routine FailAfterAFrame() {
    co_await rw::NextFrame{};
    ++calls;
    throw std::logic_error("boom in a routine");
  }
};

// Counts the frames it sees: the rest of the scene.
class Counter : public rw::Component {
 public:
  int updates = 0;
  int routineSteps = 0;
  void Update() override { ++updates; }
  void Start() override { StartRoutine(Tick()); }

 private:
  // The loop has no end, so this routine is still running when a test counts the routines left.
  rw::Routine Tick() {
    for (;;) {
      ++routineSteps;
      co_await rw::NextFrame{};
    }
  }
};

}  // namespace

// Boom is registered under its name because the event handler finds its operation by text.
RW_COMPONENT(Thrower) { t.Op("Boom", &Thrower::Boom); }
RW_COMPONENT(Counter) {}

namespace {

class ComponentFaults : public EngineTest {
 protected:
  // The holder is inactive while the component is added, so Awake waits until the hook name is
  // set. On an active holder Awake would run with an empty name and the "Awake" case would not
  // throw.
  Thrower* MakeThrower(const std::string& hook) {
    rw::GameObject* holder = Make("Holder");
    holder->SetActive(false);
    auto* thrower = holder->AddComponent<Thrower>();
    thrower->in = hook;
    holder->SetActive(true);
    return thrower;
  }

  // For the Update hook the expected line is "/Holder: Thrower threw in Update: boom in Update;
  // the Thrower is disabled". It must appear exactly once, so a second report fails as surely as
  // none.
  void ExpectFaultedOnce(const Thrower& thrower, const std::string& hook, const std::string& what) {
    EXPECT_FALSE(thrower.enabled()) << hook;
    EXPECT_EQ(thrower.calls, 1) << hook << ": a disabled component is not called again";
    EXPECT_EQ(log.Count("/Holder: Thrower threw in " + hook + ": " + what + "; the Thrower is disabled"), 1)
        << hook << "\n" << ::testing::PrintToString(log.Lines());
  }

  rw::LogCapture log;
};

TEST_F(ComponentFaults, EachThrowingHookDisablesItsComponentAndTheFrameGoesOn) {
  for (const char* hook : {"Awake", "Start", "Update", "FixedUpdate", "LateUpdate"}) {
    SCOPED_TRACE(hook);
    // The log is shared by all rounds; clearing it keeps the count of one to the current hook.
    log.Clear();
    auto* counter = Make("Counter")->AddComponent<Counter>();
    Thrower* thrower = MakeThrower(hook);
    engine.RunFrames(5);
    ExpectFaultedOnce(*thrower, hook, std::string("boom in ") + hook);
    EXPECT_EQ(counter->updates, 5);
    // Only a lower bound is checked, because the routine counts once when it starts and again at
    // each resume.
    EXPECT_GE(counter->routineSteps, 5);
    rw::Destroy(thrower->gameObject());
    rw::Destroy(counter->gameObject());
    engine.RunFrame();
  }
}

TEST_F(ComponentFaults, AThrowingRoutineEndsItselfAndDisablesItsComponent) {
  auto* counter = Make("Counter")->AddComponent<Counter>();
  Thrower* thrower = MakeThrower("");
  thrower->StartFailingRoutine();
  // Four frames reach well past the one in which the routine resumes and throws.
  engine.RunFrames(4);
  ExpectFaultedOnce(*thrower, "a routine", "boom in a routine");
  EXPECT_EQ(counter->updates, 4);
  EXPECT_EQ(engine.routineCount(), 1u) << "only the counter's routine is left";
}

TEST_F(ComponentFaults, AThrowingButtonHandlerDisablesItsTargetOnly) {
  auto* counter = Make("Counter")->AddComponent<Counter>();
  Thrower* thrower = MakeThrower("Boom");
  rw::EventHandler handler;
  handler.target = &thrower->gameObject();
  handler.component = "Thrower";
  handler.op = "Boom";
  // The handler is invoked directly from the test, so an exception that got out of Invoke would
  // fail the test here.
  handler.Invoke();
  engine.RunFrames(2);
  ExpectFaultedOnce(*thrower, "Boom", "boom in Boom");
  EXPECT_EQ(counter->updates, 2);
}

TEST_F(ComponentFaults, AThrowingContactDisablesItsComponentAndTheWorldStepsOn) {
  auto* counter = Make("Counter")->AddComponent<Counter>();
  Thrower* thrower = MakeThrower("OnTriggerEnter");
  thrower->gameObject().AddComponent<rw::BoxCollider>()->isTrigger = true;
  rw::GameObject* ball = Make("Ball");
  // The trigger sits at the origin and the ball starts two units above it, so the fall must take
  // it through the trigger within the simulated time.
  ball->transform().SetPosition({0, 2, 0});
  ball->AddComponent<rw::SphereCollider>();
  ball->AddComponent<rw::Rigidbody>();
  engine.RunSeconds(1.5);
  ExpectFaultedOnce(*thrower, "OnTriggerEnter", "boom in OnTriggerEnter");
  EXPECT_LT(ball->transform().position().y, -1) << "the ball fell on through the trigger";
  // Sixty updates in 1.5 seconds is 40 a second, a loose floor that shows the frames went on
  // without fixing their rate.
  EXPECT_GT(counter->updates, 60);
}

}  // namespace
