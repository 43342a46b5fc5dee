// The pointers a run can have are the ones a replay holds: a script's pointer command refuses an id or a point
// past them (checked before any conversion), the mouse and the fingers stay within them, and a run recorded with
// pointers at the very edges replays.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/ScriptRunner.h"
#include "platform/input/PointerDevice.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"
#include "tests/UiTestUtil.h"

namespace {

// Pushes pointer ids and positions to their limits at three levels. The fixture's tests run short
// scripts on the engine and read refusals from the captured log, the device test feeds SDL events
// straight to a PointerDevice, and the last test records a script with the game binary and replays
// the result.
class ScriptPointers : public UiTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because Install is handed the engine, and both are done before
    // a test adds a script to it.
    UiTest::SetUp();
    rw::InputDevices::Install(engine, nullptr);
  }
  rw::LogCapture log;
};

TEST_F(ScriptPointers, AnIdOrAPointPastWhatAReplayHoldsIsRefusedWithItsLine) {
  // Both limits are inclusive. 2147483647 still fits an int and 1e30 does not, yet both must get
  // the same message, as must an id that is not whole.
  const struct {
    const char* command;
    const char* problem;  // empty: taken
  } cases[] = {
      {"pointer 1000 down 1000000 -1000000", ""},
      {"pointer 0 move -1000000 1000000", ""},
      {"pointer 1001 down 10 10", "run.txt:1: pointer takes an id from 0 to 1000"},
      {"pointer 2147483647 down 10 10", "run.txt:1: pointer takes an id from 0 to 1000"},
      {"pointer 1e30 down 10 10", "run.txt:1: pointer takes an id from 0 to 1000"},
      {"pointer 2.5 down 10 10", "run.txt:1: pointer takes an id from 0 to 1000"},
      {"pointer 1 down 1000001 10", "run.txt:1: pointer takes X and Y in points, from -1000000 to 1000000"},
      {"pointer 1 up 10 -3e38", "run.txt:1: pointer takes X and Y in points, from -1000000 to 1000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // The engine and the log are shared by all the cases, so without this a count would include
    // earlier refusals.
    log.Clear();
    engine.AddSubsystem(rw::ScriptRunner::FromText(std::string(c.command) + "\nframes 1\n", "run.txt"));
    engine.RunFrames(2);
    if (*c.problem == '\0') {
      EXPECT_FALSE(log.Contains("pointer takes"));
    } else {
      // Exactly one line, although two frames are run: a refusal must not be logged again on the
      // next frame.
      EXPECT_EQ(log.Count(c.problem), 1) << (log.Lines().empty() ? "" : log.Lines().back());
    }
  }
}

TEST(PointerDeviceBounds, TheMouseAndTheFingersStayWithinWhatAReplayHolds) {
  rw::PointerDevice device;
  std::vector<rw::PointerEvent> out;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = INT_MAX;
  motion.motion.y = INT_MIN;
  device.HandleEvent(motion, {1280, 720}, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].position, rw::Vec2(rw::kMaxPointerPoints, -rw::kMaxPointerPoints));

  out.clear();
  // No finger is lifted, so no id comes free, and the last five touches must produce no event.
  for (int finger = 1; finger <= rw::kMaxPointerId + 5; ++finger) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = finger;
    // SDL gives finger positions as fractions of the window, so y becomes 0.5 * 720 = 360 while x
    // lands far past the limit and is clamped.
    down.tfinger.x = 1e30f;
    down.tfinger.y = 0.5f;
    device.HandleEvent(down, {1280, 720}, out);
  }
  ASSERT_EQ(out.size(), static_cast<size_t>(rw::kMaxPointerId)) << "a finger past the most ids is not followed";
  EXPECT_EQ(out.back().id, rw::kMaxPointerId);
  EXPECT_EQ(out.back().position, rw::Vec2(rw::kMaxPointerPoints, 360));
}

TEST(ReplayPointerBounds, ARunWithPointersAtTheEdgesReplays) {
  rw::testing::TempDir dir;
  rw::testing::WriteWhole(dir / "edges.txt",
                          "wait 0.2\npointer 1000 down 1000000 -1000000\nframes 2\npointer 1000 up -1000000 1000000\n"
                          "pointer 0 move 1000000 1000000\nframes 3\n");
  const std::string file = (dir / "edges.replay").string();
  const GameRun recorded = RunGameBinary("--headless --fixed-dt 0.016667 --level 1 --data-dir " +
                                         (dir / "data").string() + " --script " + (dir / "edges.txt").string() +
                                         " --record " + file);
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  // Makes sure the edge values were written unchanged, otherwise the replay below could succeed
  // without testing them.
  ASSERT_NE(rw::testing::ReadWhole(file).find("[1000,\"down\",1000000.0,-1000000.0]"), std::string::npos)
      << rw::testing::ReadWhole(file);
  const GameRun replayed = RunGameBinary("--headless --replay " + file);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
}

}  // namespace
