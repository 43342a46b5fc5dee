// Scripts: timed input, presses of buttons by operation, scene loads, dumps, and errors naming the line.
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/ScriptRunner.h"
#include "tests/EngineFixture.h"

// Checks scripts from their text to the end of a run. FromText either throws an error naming file
// and line, or gives a runner that the engine takes as a subsystem and that acts as frames are
// run. The tests therefore count frames: run up to a step, look at the input, the log or the
// dumped file, then run on. SetUp puts them in the MainMenu scene first, and a script that runs
// out makes the engine quit.
class ScriptRunnerTest : public EngineTest {
 protected:
  void SetUp() override {
    engine.LoadBuildList();
    engine.LoadNow("MainMenu");
  }
  // An empty result means the text was accepted. Just ContentError is caught; another exception
  // escapes and fails the calling test.
  std::string Error(const std::string& text) {
    try {
      rw::ScriptRunner::FromText(text, "s.txt");
      return {};
    } catch (const rw::ContentError& e) {
      return e.what();
    }
  }
};

TEST_F(ScriptRunnerTest, ScriptsThatMakeNoSenseAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {{"frames 2\njump 3\n", "s.txt:2: unknown command 'jump'"},
                        {"wait soon", "s.txt:1: wait takes seconds"},
                        {"# fine\n\nframes -1", "s.txt:3: frames takes a whole number"},
                        {"key Banana down", "s.txt:1: unknown key 'Banana'"},
                        {"key Space sideways", "s.txt:1: key takes a key name and down or up"},
                        {"axis Horizontal", "s.txt:1: 'axis' takes 2 to 2 arguments"},
                        {"quit now", "s.txt:1: 'quit' takes 0 to 0 arguments"}};
  for (const Case& c : cases) {
    EXPECT_NE(Error(c.text).find(c.expected), std::string::npos) << c.text << " -> " << Error(c.text);
  }
  EXPECT_EQ(Error("frames 1 # comment\nload Ball Selection\nhold Jump\nkey Escape down\npress Restart 3\n"), "");
}

TEST_F(ScriptRunnerTest, FeedsInputAtTheRightFramesAndEndsTheRun) {
  engine.AddSubsystem(rw::ScriptRunner::FromText(
      "frames 2\naxis Vertical 1\nhold Jump\nkey Escape down\nwait 0.5\nrelease Jump\naxis Vertical 0\n", "s.txt"));
  // These two frames are used up by "frames 2"; the axis, hold and key lines then run together in
  // the third, up to the wait.
  engine.RunFrames(2);
  EXPECT_FLOAT_EQ(rw::Input::GetAxis("Vertical"), 0);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(rw::Input::GetAxis("Vertical"), 1);
  EXPECT_TRUE(rw::Input::GetButton("Jump"));
  EXPECT_TRUE(rw::Input::GetKey(rw::Key::Escape));
  engine.RunSeconds(0.4);
  EXPECT_TRUE(rw::Input::GetButton("Jump"));
  // 0.4 s falls short of the 0.5 s wait; 0.2 s more passes it, so the release runs and the script
  // is out of lines.
  engine.RunSeconds(0.2);
  EXPECT_FALSE(rw::Input::GetButton("Jump"));
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(engine.exitStatus(), 0);
}

struct TrailingWait {
  const char* name;
  const char* script;
  int framesBefore;  // the run still goes on after these
  int framesAfter;   // and has ended after these more
};

class ScriptTrailingWaitTest : public ScriptRunnerTest, public ::testing::WithParamInterface<TrailingWait> {};

TEST_P(ScriptTrailingWaitTest, HoldsTheInputUntilTheWaitEndsThenEndsTheRun) {
  const TrailingWait& c = GetParam();
  engine.AddSubsystem(rw::ScriptRunner::FromText(c.script, "s.txt"));
  engine.RunFrames(c.framesBefore);
  EXPECT_FALSE(engine.quitRequested());
  EXPECT_FLOAT_EQ(rw::Input::GetAxis("Vertical"), 1) << "the stick is held through the wait";
  engine.RunFrames(c.framesAfter);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(engine.exitStatus(), 0);
}

// The counts leave a margin around the end of each wait: "frames 30" must still hold after 25
// frames and be over by 35; "wait 5" after 294 and by 306, which fits 60 frames a second.
INSTANTIATE_TEST_SUITE_P(
    LastLine, ScriptTrailingWaitTest,
    ::testing::Values(TrailingWait{"Seconds", "axis Vertical 1\nwait 5\n", 294, 12},
                      TrailingWait{"Frames", "axis Vertical 1\nframes 30\n", 25, 10},
                      TrailingWait{"SecondsThenOnlyComments", "axis Vertical 1\nwait 1\n# the end\n\n", 54, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptRunnerTest, PressWithNoButtonFailsTheRunNamingTheLine) {
  rw::LogCapture log;
  engine.AddSubsystem(rw::ScriptRunner::FromText("frames 1\npress NoSuchOperation 4\n", "s.txt"));
  engine.RunFrames(3);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(engine.exitStatus(), 2);
  EXPECT_TRUE(log.Contains("s.txt:2: no active, interactable, uncovered button calls NoSuchOperation with 4"));
}

TEST_F(ScriptRunnerTest, LoadsScenesByNameAndDumpsTheState) {
  // The process id in the name keeps test processes running side by side from sharing one dump.
  const auto file = std::filesystem::temp_directory_path() / ("rollway-dump-" + std::to_string(::getpid()) + ".json");
  engine.AddSubsystem(rw::ScriptRunner::FromText("load Ball Selection\nframes 1\ndump " + file.string(), "s.txt"));
  engine.RunFrames(3);
  std::ifstream in(file);
  const rw::Json dump = rw::Json::parse(in);
  EXPECT_EQ(dump["scene"], "Ball Selection");
  EXPECT_EQ(dump["buildIndex"], 1);
  EXPECT_EQ(dump["texts"]["/UICanvas/BallSelectionPopUp/Title"], "Choose your ball");
  EXPECT_NE(std::find(dump["objects"].begin(), dump["objects"].end(), "/UICanvas/BallSelectionPopUp/Title"),
            dump["objects"].end());
  std::filesystem::remove(file);
}
