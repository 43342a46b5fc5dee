// Recorded runs through the game binary: a bot's run and a scripted one replay headless to the same state at the
// same frame; a replay made by another version, or on a level edited since, and a damaged one are refused with
// their messages and the player's data left alone; the best run of a level is kept on a new best time and not on
// a slower run, and its ghost runs beside the ball the next time; a damaged best run is set aside.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "services/Replays.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

class ReplayRuns : public ::testing::Test {
 protected:
  // The game run headless from data directory `data` with `args`; its dumped state, and what it printed.
  rw::Json Play(const std::string& args, const std::string& data, std::string* output = nullptr, int status = 0) {
    const auto dump = dir / (data + ".json");
    std::filesystem::remove(dump);
    const GameRun run = RunGameBinary("--headless --data-dir " + (dir / data).string() + " " + args +
                                      " --dump-state " + dump.string());
    EXPECT_EQ(run.status, status) << run.output;
    if (output != nullptr) *output = run.output;
    std::ifstream in(dump);
    return rw::Json::parse(in, nullptr, false);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::filesystem::path BestRun(const std::string& data, int level) const {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.replay", level);
    return dir / data / BestRuns::kFolder / name;
  }
  static bool Active(const rw::Json& state, const std::string& path) {
    for (const rw::Json& o : state["objects"]) {
      if (o == path) return true;
    }
    return false;
  }

  rw::testing::TempDir dir;
};

TEST_F(ReplayRuns, ARecordedRunReplaysHeadlessToTheSameStateAtTheSameFrame) {
  rw::testing::WriteWhole(dir / "steer.txt",
                          "wait 2.2\npress SteeringEnd\naxis Vertical 1\nwait 3\naxis Horizontal -0.5\nhold Jump\n"
                          "wait 0.4\nrelease Jump\nkey Space down\nwait 1.5\n");
  const struct {
    const char* name;
    std::string args;
  } cases[] = {
      // The bot taps the tutorial's cards away by itself: those clicks are in the file too.
      {"the bot finishing level 1", "--autoplay 1"},
      {"a script steering, jumping and pressing a key", "--fixed-dt 0.016667 --level 1 --script " + Path("steer.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Path("run.replay");
    const rw::Json recorded = Play(c.args + " --record " + file, "recorder");
    const rw::Json replayed = Play("--replay " + file, "player");
    ASSERT_TRUE(recorded.is_object());
    ASSERT_TRUE(replayed.is_object());
    EXPECT_EQ(replayed["frame"], recorded["frame"]);
    EXPECT_EQ(replayed["gameTime"], recorded["gameTime"]);
    EXPECT_EQ(replayed["gameplay"], recorded["gameplay"]);
    EXPECT_EQ(replayed["balls"], recorded["balls"]) << "the ball where it ended, as it ended";
    EXPECT_EQ(replayed["objects"], recorded["objects"]);
    EXPECT_EQ(replayed["texts"], recorded["texts"]);
    EXPECT_EQ(replayed["analytics"], recorded["analytics"]);
    EXPECT_FALSE(std::filesystem::exists(dir / "player" / "records.json")) << "a replay keeps nothing of its own";
    EXPECT_FALSE(std::filesystem::exists(dir / "player" / "prefs.txt"));
    const std::string text = rw::testing::ReadWhole(file);
    EXPECT_NE(text.find("\"c\":[\"/"), std::string::npos) << "the tutorial's card was tapped away";
    std::filesystem::remove_all(dir / "recorder");
    std::filesystem::remove_all(dir / "player");
  }
}

TEST_F(ReplayRuns, AReplayThatNoLongerFitsOrIsDamagedIsRefusedWithItsMessage) {
  const std::string file = Path("run.replay");
  Play("--fixed-dt 0.016667 --level 1 --frames 30 --record " + file, "recorder");
  const std::string good = rw::testing::ReadWhole(file);
  ASSERT_NE(good.find(std::string("\"version\":\"") + kGameVersion + "\""), std::string::npos) << good.substr(0, 200);

  // The level's content copied and edited, as a level designer would.
  const std::filesystem::path content = dir / "content";
  std::filesystem::copy(ROLLWAY_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  std::ofstream(content / "levels" / "level01.json", std::ios::app) << "// moved a rail\n";

  std::string older = good;
  older.replace(older.find(kGameVersion), std::string(kGameVersion).size(), "0.9.0");
  std::string damaged = good;
  damaged.replace(damaged.find("\n{") + 1, 1, "{\"dt\": \"soon\"} ");
  rw::testing::WriteWhole(dir / "older.replay", older);
  rw::testing::WriteWhole(dir / "damaged.replay", damaged);
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--replay " + Path("older.replay"), Path("older.replay") + ": made by version 0.9.0, this is " + kGameVersion},
      {"--content " + content.string() + " --replay " + file,
       file + ": recorded on level 1 as it was; " + (content / "levels" / "level01.json").string() + " has changed since"},
      {"--replay " + Path("damaged.replay"), Path("damaged.replay") + ":2: "},
  };
  const std::string prefs = rw::testing::ReadWhole(dir / "recorder" / "prefs.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::string output;
    Play(c.args, "recorder", &output, 1);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_EQ(rw::testing::ReadWhole(dir / "recorder" / "prefs.txt"), prefs) << "the player's data is left alone";
  }
  EXPECT_EQ(rw::testing::ReadWhole(file), good);
}

// The header's level is the one its hash was checked on, and so the one played, whatever the stored level the
// recorded preferences carry (the restart mark, which plays one less, included).
TEST_F(ReplayRuns, TheLevelPlayedIsTheHeadersWhateverThePreferencesSay) {
  const std::string file = Path("run.replay");
  const rw::Json recorded = Play("--fixed-dt 0.016667 --level 1 --frames 30 --record " + file, "recorder");
  ASSERT_EQ(recorded["gameplay"]["currentLevelIndex"], 0);
  const std::string text = rw::testing::ReadWhole(file);
  const size_t headerEnd = text.find('\n');
  const struct {
    int stored;
    int restartMark;
  } cases[] = {{24, 0}, {24, 1}, {-7, 0}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " marked " + std::to_string(c.restartMark));
    rw::OrderedJson header = rw::OrderedJson::parse(text.substr(0, headerEnd));
    header["game"]["prefs"]["SaveLevelValue"] = c.stored;
    header["game"]["prefs"]["RestartButtonClicked"] = c.restartMark;
    rw::testing::WriteWhole(dir / "forged.replay", header.dump() + text.substr(headerEnd));
    const rw::Json replayed = Play("--replay " + Path("forged.replay"), "player");
    EXPECT_EQ(replayed["gameplay"]["currentLevelIndex"], 0);
    EXPECT_EQ(replayed["frame"], recorded["frame"]);
  }
}

// A writer of --record's file killed before its rename left a temporary beside it; the next run clears a dead
// writer's, and never a live one's.
TEST_F(ReplayRuns, ADeadWritersTemporaryBesideTheRecordFileIsCleared) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string file = Path("run.replay");
  const std::string deadOne = file + ".tmp." + std::to_string(dead), liveOne = file + ".tmp." + std::to_string(::getpid());
  rw::testing::WriteWhole(deadOne, "{\"rollway-replay\": 1, \"vers");
  rw::testing::WriteWhole(liveOne, "{\"rollway-replay\": 1, \"vers");
  Play("--fixed-dt 0.016667 --level 1 --frames 5 --record " + file, "recorder");
  EXPECT_FALSE(std::filesystem::exists(deadOne));
  EXPECT_TRUE(std::filesystem::exists(liveOne));
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ReplayRuns, TheBestRunIsKeptOnANewBestTimeAndItsGhostRunsBesideTheBallNextTime) {
  Play("--autoplay 2", "data");
  const std::filesystem::path best = BestRun("data", 2);
  ASSERT_TRUE(std::filesystem::exists(best)) << "the first finish is a best time";
  const std::string kept = rw::testing::ReadWhole(best);
  const ParsedGameReplay parsed = ParseGameReplay(kept, best.string());
  ASSERT_TRUE(parsed.replay) << parsed.problem;
  EXPECT_EQ(parsed.replay->game.level, 2);
  ASSERT_GT(parsed.replay->replay.track.size(), 100u) << "the ball's track along the whole run";

  // A slower run of the same level: the best stays as it was; its ghost rolled the whole way and hid at the end.
  std::string output;
  const rw::Json slower = Play("--autoplay 2 --autoplay-delay 3", "data", &output);
  EXPECT_EQ(rw::testing::ReadWhole(best), kept);
  EXPECT_TRUE(Active(slower, "/Ghost"));
  EXPECT_FALSE(Active(slower, "/Ghost/Body")) << "the run is over";
  EXPECT_EQ(output.find("best run of level 2 kept"), std::string::npos) << output;
}

TEST_F(ReplayRuns, ADamagedBestRunIsNamedWithItsPlaceAndSetAsideAndTheLevelIsPlayed) {
  const std::filesystem::path best = BestRun("data", 1);
  std::filesystem::create_directories(best.parent_path());
  rw::testing::WriteWhole(best, "{\"rollway-replay\": 1, \"version\": 7}\n");
  std::string output;
  const rw::Json state = Play("--fixed-dt 0.016667 --level 1 --frames 30", "data", &output);
  EXPECT_NE(output.find(best.string() + ":1: missing 'version'"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(best));
  bool backedUp = false;
  for (const auto& e : std::filesystem::directory_iterator(best.parent_path())) {
    backedUp = backedUp || e.path().filename().string().starts_with("level01.replay.damaged-");
  }
  EXPECT_TRUE(backedUp);
  EXPECT_EQ(state["scene"], "Ball Balancing");
  EXPECT_FALSE(Active(state, "/Ghost"));
}

}  // namespace
