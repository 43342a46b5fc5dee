// The sanitizer build's defaults (app/SanitizerDefaults.cpp) hold for a windowed run: with no session bus to reach,
// the window's system library leaves a block behind that is not the game's, and the run still ends clean.
#include <gtest/gtest.h>

#include <string>

#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

TEST(SanitizerDefaults, AWindowedRunWithNoSessionBusEndsWithoutALeakReport) {
  if (RunCommand("command -v xvfb-run").status != 0) GTEST_SKIP() << "needs xvfb-run (scripts/install-deps.sh)";
  rw::testing::TempDir data;
  const GameRun run = RunCommand(
      "env -u DBUS_SESSION_BUS_ADDRESS SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x720x24' " +
      std::string(ROLLWAY_GAME_EXE) + " --frames 5 --fixed-dt 0.016667 --data-dir " + data.path().string());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
}
