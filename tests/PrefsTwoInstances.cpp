// Two instances of the game on one data directory: each writes back only the keys it changed, under the lock, so
// neither undoes what the other saved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/services/FilePrefsStore.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::FilePrefsStore;
using rw::testing::TempDir;
using rw::testing::WriteWhole;
using Values = std::map<std::string, int>;

TEST(PrefsTwoInstances, EachWritesOnlyTheKeysItChanged) {
  TempDir dir;
  WriteWhole(dir / "prefs.txt", "rollway-prefs 1\nCoins=5\nSound=1\n");
  FilePrefsStore first(dir.path());
  FilePrefsStore second(dir.path());
  first.SetInt("Coins", 10);
  second.SetInt("Music", 1);
  second.SetInt("Sound", 0);
  first.SetInt("SaveLevelValue", 3);
  EXPECT_TRUE(first.IsSaved());
  EXPECT_TRUE(second.IsSaved());
  const Values expected{{"Coins", 10}, {"Music", 1}, {"SaveLevelValue", 3}, {"Sound", 0}};
  EXPECT_EQ(FilePrefsStore(dir.path()).All(), expected)
      << "the second did not put back the coins it read at its start, nor the first the sound";
}

constexpr int kWriters = 4;
constexpr int kRoundsEach = 40;

// Without the lock, two read-merge-rename cycles that overlap lose one of them.
TEST(PrefsTwoInstances, ProcessesSavingAtOnceLoseNoWrite) {
  TempDir dir;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FilePrefsStore store(dir.path());
      for (int round = 1; round <= kRoundsEach; ++round) store.SetInt("Writer" + std::to_string(w), round);
      ::_exit(store.IsSaved() ? 0 : 1);
    }
    writers.push_back(child);
  }
  for (const pid_t child : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer could not save: " << status;
  }
  const FilePrefsStore store(dir.path());
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(store.GetInt("Writer" + std::to_string(w), 0), kRoundsEach) << w;
}

}  // namespace
