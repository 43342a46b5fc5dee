// The best runs' folder of the data directory: a link in its place is refused with a log line, and nothing where it
// points is read, written, swept or set aside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/Replays.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;
using rw::testing::ReadWhole;
using rw::testing::WriteWhole;

TEST(BestRunsFolder, ALinkedFolderIsRefusedWithALogLineAndWhatItPointsToIsLeftAlone) {
  rw::testing::TempDir data;
  rw::testing::TempDir theirs;
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  // What the game would otherwise set aside as damaged, and sweep as a dead writer's temporary.
  const std::string deadTemporary = "level03.replay.tmp." + std::to_string(dead);
  WriteWhole(theirs / "level03.replay", "the player's own notes");
  WriteWhole(theirs / deadTemporary, "the player's too");
  fs::create_directory_symlink(theirs.path(), data / BestRuns::kFolder);
  rw::EngineOptions o;
  o.headless = true;
  o.dataDir = data.path();
  const auto engine = std::make_unique<rw::Engine>(o);
  rw::LogCapture log;

  EXPECT_FALSE(BestRuns::Of(3));
  EXPECT_FALSE(BestRuns::Keep(4, "a best run"));

  const std::string folder = (data / BestRuns::kFolder).string();
  EXPECT_TRUE(
      log.Contains("best run: " + folder + " is not used: it is a symbolic link, which is not followed; no ghost"));
  EXPECT_TRUE(log.Contains("best run: cannot save " + folder + "/level04.replay: " + folder +
                           " is not used: it is a symbolic link"));
  EXPECT_EQ(theirs.Entries(), (std::vector<std::string>{"level03.replay", deadTemporary}));
  EXPECT_EQ(ReadWhole(theirs / "level03.replay"), "the player's own notes");
}

}  // namespace
