// The game binary when the files it writes are refused: a file-size limit or a link where the state dump goes ends
// the run with a clear line and a failing status, and the saves stay whole.
#include <gtest/gtest.h>

#include "platform/services/FilePrefsStore.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::testing::ReadWhole;
using rw::testing::TempDir;
using rw::testing::WriteWhole;

const std::string kSaves = "rollway-prefs 1\nCoins=50\n";

std::string ShortRun(const TempDir& dir) {
  return "--headless --fixed-dt 0.016667 --frames 30 --level 1 --ball 1 --data-dir " + (dir / "data").string();
}

// Without care the kernel's SIGXFSZ ends the game at the first write past the limit, wherever it happens to be.
TEST(GameFileLimits, AFileSizeLimitFailsTheDumpWithAClearLineAndKeepsTheSaves) {
  TempDir dir;
  std::filesystem::create_directory(dir / "data");
  WriteWhole(dir / "data" / "prefs.txt", kSaves);
  WriteWhole(dir / "data" / "rollway.log", std::string(4000, '.') + "\n");  // the log reaches the limit too
  const auto dump = dir / "dump.json";
  const GameRun run = RunGameBinary(ShortRun(dir) + " --dump-state " + dump.string(), "prlimit --fsize=4096:4096");
  EXPECT_EQ(run.status, 1) << "a run whose dump was not written fails, and is not killed: " << run.output;
  EXPECT_NE(run.output.find("cannot write the state dump to " + dump.string() + ": File too large"),
            std::string::npos) << run.output;
  EXPECT_NE(run.output.find("cannot write log file"), std::string::npos) << run.output;
  const rw::FilePrefsStore saves(dir / "data");
  EXPECT_EQ(saves.GetInt("Coins", 0), 50) << ReadWhole(dir / "data" / "prefs.txt");
  EXPECT_EQ(saves.GetInt("SaveLevelValue", -1), 0) << "the run's own small save fits under the limit";
}

TEST(GameFileLimits, AStateDumpIsNotWrittenThroughALink) {
  TempDir dir;
  const std::string startup = "the player's shell start-up file\n";
  WriteWhole(dir / "bashrc", startup);
  std::filesystem::create_symlink(dir / "bashrc", dir / "dump.json");
  const GameRun run = RunGameBinary(ShortRun(dir) + " --dump-state " + (dir / "dump.json").string());
  EXPECT_EQ(ReadWhole(dir / "bashrc"), startup);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("cannot write the state dump to " + (dir / "dump.json").string() +
                            ": it is a symbolic link, which is not followed"),
            std::string::npos)
      << run.output;
}

}  // namespace
