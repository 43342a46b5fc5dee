// A remapped jump in level play, by a script as a player would: the new key jumps, the old Space no longer does;
// and a refused remapping ends the script with its message.
#include "tests/ScriptedRun.h"

namespace {

constexpr double kJumpRise = 1;

class ControlsRemappedPlayTest : public ScriptedRunTest {
 protected:
  // The ball's upward speed in a dump the script took.
  double RiseAfter(const std::string& name) {
    std::ifstream in(dir / name);
    const rw::Json dump = rw::Json::parse(in, nullptr, false);
    EXPECT_FALSE(dump.is_discarded()) << name;
    if (dump.is_discarded() || dump["balls"].empty()) return 0;
    return dump["balls"][0]["velocity"][1].get<double>();
  }
  std::string Press(const std::string& key, const std::string& dump) {
    return "key " + key + " down\nframes 5\ndump " + (dir / dump).string() + "\nkey " + key + " up\nwait 1.5\n";
  }
};

TEST_F(ControlsRemappedPlayTest, ABoundKeyJumpsInPlayAndTheOldOneNoLonger) {
  struct Case {
    const char* name;
    const char* bind;
    bool spaceJumps;
    bool jJumps;
  };
  const Case cases[] = {{"as shipped", "", true, false}, {"jump bound to J", "bind jump J\n", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Level 2 has no tutorial card; the ball has settled on the floor after the fade-in.
    Run(Script("play.txt", std::string(c.bind) + "wait 2\n" + Press("Space", "space.json") + Press("J", "j.json")),
        "--level 2");
    const double space = RiseAfter("space.json");
    const double j = RiseAfter("j.json");
    // A jump leaves the floor at a few metres a second; a ball at rest barely moves.
    EXPECT_EQ(space > kJumpRise, c.spaceJumps) << "Space: " << space;
    EXPECT_EQ(j > kJumpRise, c.jJumps) << "J: " << j;
    EXPECT_LT(std::min(space, j), 0.1) << "the other key leaves the ball on the floor";
  }
}

TEST_F(ControlsRemappedPlayTest, ARefusedBindEndsTheScriptWithItsMessage) {
  const GameRun run = RunGameBinary("--headless --fixed-dt 0.016667 --data-dir " + (dir / "data").string() +
                                    " --script " + Script("bad.txt", "bind jump W\n"));
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("bad.txt:1: W is already Roll up"), std::string::npos) << run.output;
}

}  // namespace
