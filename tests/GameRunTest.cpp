// The game binary end to end: headless scripted runs, the state dump, bad options and broken content.
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Registry.h"
#include "tests/GameBinary.h"

namespace {

// Runs the built game as a separate process and judges it from outside, by exit status, printed
// output and the JSON state it dumps. Each test gets its own temporary directory, writes scripts
// or altered content there, adds its options to Common() and starts the binary. Signals need a
// process that is still running, so that test uses GameProcess, which starts, signals and finishes
// in separate steps. The command-line parser is also tested directly, without a process.
class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests running in parallel out of each other's files.
    dir = std::filesystem::temp_directory_path() /
          ("rollway-run-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, so a stale dump can't be
    // taken for a new one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
  // The fixed step makes frame counts independent of the machine's speed, and the data directory
  // keeps logs and saved state inside the test's own folder.
  std::string Common() const { return "--headless --fixed-dt 0.016667 --data-dir " + Path("data"); }

  std::filesystem::path dir;
};

}  // namespace

TEST_F(GameRunTest, AScriptVisitsEachSceneAndDumpsIt) {
  // A script holds one command per line, and a scene name with a space needs no quotes there. On
  // the command line it does, because the options are passed as one string.
  Write("visit.txt", "frames 2\ndump " + Path("0.json") + "\nload Ball Selection\nframes 2\ndump " + Path("1.json") +
                         "\nload Ball Balancing\nframes 2\ndump " + Path("2.json") + "\nquit\n");
  const GameRun run = RunGameBinary(Common() + " --script " + Path("visit.txt"));
  // Stops here on failure, since the dumps read below may not exist then.
  ASSERT_EQ(run.status, 0) << run.output;
  const char* names[] = {"MainMenu", "Ball Selection", "Ball Balancing"};
  // The loop index serves three times: as dump file name, as position in the expected names and as
  // the scene's build index.
  for (int i = 0; i < 3; ++i) {
    std::ifstream in(Path(std::to_string(i) + ".json"));
    const rw::Json dump = rw::Json::parse(in);
    EXPECT_EQ(dump["scene"], names[i]);
    EXPECT_EQ(dump["buildIndex"], i);
  }
  EXPECT_TRUE(std::filesystem::exists(Path("data/rollway.log")));
}

TEST_F(GameRunTest, StartsInTheAskedSceneAndEndsAfterTheAskedFrames) {
  const GameRun run = RunGameBinary(Common() + " --scene \"Ball Selection\" --frames 30 --dump-state " + Path("end.json"));
  ASSERT_EQ(run.status, 0) << run.output;
  std::ifstream in(Path("end.json"));
  const rw::Json dump = rw::Json::parse(in);
  EXPECT_EQ(dump["scene"], "Ball Selection");
  // The dump is taken at the end of the run, so it shows the full count of frames asked for.
  EXPECT_EQ(dump["frame"], 30);
}

// Status 2 means the options could not be understood; status 1 means they were, but the script,
// scene or content they name was refused. The messages must give the place: "bad.txt:2" is the
// second line of the script.
TEST_F(GameRunTest, BadScriptsOptionsAndContentEndWithAClearMessageAndNonZeroStatus) {
  Write("bad.txt", "frames 1\nfly away\n");
  // Copies the whole content and then overwrites one scene, so the single broken type is the one
  // thing that can fail.
  std::filesystem::copy(ROLLWAY_CONTENT_DIR, dir / "content", std::filesystem::copy_options::recursive);
  Write("content/scenes/BallSelection.json", R"({"objects": [{"name": "A", "components": [{"type": "Pendullum"}]}]})");
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"--script " + Path("bad.txt"), 1, "bad.txt:2: unknown command 'fly'"},
      {"--frames lots", 2, "--frames expects a whole number"},
      {"--bogus", 2, "unknown option '--bogus'"},
      {"--scene Nowhere", 1, "no scene named 'Nowhere'"},
      {"--content " + Path("content") + " --scene \"Ball Selection\"", 1,
       "BallSelection.json: /objects/0/components/0/type: unknown component type 'Pendullum'"},
  };
  // Output is added to both checks, so a failing row shows what the game printed.
  for (const Case& c : cases) {
    const GameRun run = RunGameBinary(Common() + " " + c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
  }
}

// Only the scene a run starts in is built before the first frame: a broken one further on lets the menu start,
// and is refused with its place when the player goes there, leaving the menu as it was.
TEST_F(GameRunTest, ABrokenSceneFurtherOnIsRefusedWithItsPlaceWhenLoaded) {
  std::filesystem::copy(ROLLWAY_CONTENT_DIR, dir / "content", std::filesystem::copy_options::recursive);
  // The bad component sits in the second object, so the zero-based path in the message must be
  // /objects/1, not /objects/0.
  Write("content/scenes/BallSelection.json",
        R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Pendullum"}]}]})");
  Write("visit.txt", "frames 2\nload Ball Selection\nframes 2\ndump " + Path("after.json") + "\nquit\n");
  const GameRun run = RunGameBinary(Common() + " --content " + Path("content") + " --script " + Path("visit.txt"));
  // A refused load doesn't end the run: the script carries on to its dump and quit, and the status
  // stays 0.
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("BallSelection.json: /objects/1/components/0/type: unknown component type 'Pendullum'"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("scene 'Ball Selection' was not loaded; staying in 'MainMenu'"), std::string::npos)
      << run.output;
  std::ifstream in(Path("after.json"));
  EXPECT_EQ(rw::Json::parse(in)["scene"], "MainMenu");
}

// The signal is sent only once the game says it is running, so a slow start cannot make it land before the handlers.
TEST_F(GameRunTest, SigtermAndSigintQuitThroughTheEngine) {
  // Each signal gets a fresh process, as the first one ends its game.
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    GameProcess game(Common());
    ASSERT_TRUE(game.WaitForLine(kGameReadyLine));
    game.Signal(signal);
    const GameRun run = game.Finish();
    // A process killed by the signal's default action would not report status 0. Together with the
    // log line this shows that the engine's own shutdown ran.
    EXPECT_EQ(run.status, 0) << "ended by signal " << run.signal << "\n" << run.output;
    EXPECT_NE(run.output.find("quit requested by a signal"), std::string::npos) << run.output;
  }
}

// Levels and balls count from 1 on the command line, so with 25 levels "26" is refused, and so is
// ball "0".
TEST(CommandLineTest, ParsesTheOptionsAndRefusesNonsense) {
  const CommandLine cl = ParseCommandLine({"--headless", "--fixed-dt", "0.02", "--frames", "10", "--scene",
                                           "Ball Balancing", "--level", "3", "--ball", "2", "--ads", "no-fill"});
  EXPECT_TRUE(cl.engine.headless);
  EXPECT_DOUBLE_EQ(*cl.engine.fixedDt, 0.02);
  EXPECT_EQ(*cl.engine.maxFrames, 10);
  EXPECT_EQ(cl.engine.startScene, "Ball Balancing");
  EXPECT_EQ(*cl.level, 3);
  EXPECT_EQ(*cl.ball, 2);
  EXPECT_EQ(*cl.ads, "no-fill");
  // Each row breaks one rule: out of range, not a finite number, an unknown word, a missing value,
  // or text after the digits.
  const std::vector<std::vector<std::string>> bad = {
      {"--level", "26"}, {"--ball", "0"}, {"--fixed-dt", "nan"}, {"--ads", "maybe"}, {"--frames"}, {"--width", "9x"}};
  for (const auto& args : bad) EXPECT_THROW(ParseCommandLine(args), std::invalid_argument) << args[0];
}
