// The file store keeps values across launches in a checked text file, refuses keys it cannot write, and resets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "platform/core/Log.h"
#include "platform/services/FilePrefsStore.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::FilePrefsStore;
using rw::testing::ReadWhole;
using rw::testing::TempDir;
using rw::testing::WriteWhole;

// Exercises FilePrefsStore on a real directory: the file format, the key rules, replacement by
// rename, resets and leftover temporaries. Values are mostly written through one store and read
// through another on the same directory, so they have passed through the file and not just through
// memory. Inode numbers tell a replaced file from an untouched one; a path that stat cannot read
// counts as 0.
ino_t InodeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(PrefsFileStore, ValuesOutliveTheStoreAndTheFileIsHeaderAndSortedLines) {
  TempDir dir;
  {
    FilePrefsStore store(dir.path());
    store.SetInt("Sound", 1);
    store.SetInt("Coins", INT_MAX);
    store.SetInt("SaveLevelValue", INT_MIN);
    store.SetInt("Ball Selected", 1);
    EXPECT_TRUE(store.IsSaved());
  }
  // The keys were set in another order, so this also pins the sorting, and both ends of the int
  // range must be written in full.
  EXPECT_EQ(ReadWhole(dir / "prefs.txt"),
            "rollway-prefs 1\nBall Selected=1\nCoins=2147483647\nSaveLevelValue=-2147483648\nSound=1\n");
  rw::LogCapture log;
  FilePrefsStore reopened(dir.path());
  EXPECT_EQ(reopened.All(), (std::map<std::string, int>{
                                {"Ball Selected", 1}, {"Coins", INT_MAX}, {"SaveLevelValue", INT_MIN}, {"Sound", 1}}));
  EXPECT_FALSE(log.Contains("prefs.txt:")) << "a file the store wrote reads back without a problem";
  EXPECT_FALSE(reopened.Backup().has_value());
  // The lock file stays after the store is gone, so it belongs in the listing.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.txt", rw::FilePrefsStore::kLockFileName}))
      << "no temporary is left behind";
}

TEST(PrefsFileStore, KeysAreCaseSensitive) {
  TempDir dir;
  FilePrefsStore store(dir.path());
  store.SetInt("Coins", 1);
  store.SetInt("coins", 2);
  FilePrefsStore reopened(dir.path());
  EXPECT_EQ(reopened.GetInt("Coins", 0), 1);
  EXPECT_EQ(reopened.GetInt("coins", 0), 2);
}

TEST(PrefsFileStore, KeysThatCannotBeWrittenLastForTheRunOnlyWithOneLogLine) {
  TempDir dir;
  FilePrefsStore store(dir.path());
  rw::LogCapture log;
  // Each key breaks one rule: empty, the separator, a line break, a control character, bytes
  // outside ASCII, and one character over the limit of 128. An '=' or a line break inside a key
  // would change how its line reads back.
  const std::string badKeys[] = {"", "a=b", "line\nbreak", "tab\tkey", "caf\xc3\xa9", std::string(129, 'k')};
  for (const std::string& key : badKeys) {
    store.SetInt(key, 4);
    store.SetInt(key, 5);
    EXPECT_EQ(store.GetInt(key, 0), 5) << "the run still sees the value of '" << key << "'";
  }
  // Each of the six keys was set twice, so a line per call would give twelve.
  EXPECT_EQ(static_cast<int>(log.Lines().size()), static_cast<int>(std::size(badKeys))) << "one line per key";
  store.SetInt("Coins", 3);
  EXPECT_EQ(ReadWhole(dir / "prefs.txt"), "rollway-prefs 1\nCoins=3\n") << "only storable keys reach the file";
  EXPECT_TRUE(FilePrefsStore::IsStorableKey(std::string(128, 'k')));
}

TEST(PrefsFileStore, WritingTheSameValueAgainLeavesTheFileAlone) {
  TempDir dir;
  FilePrefsStore store(dir.path());
  store.SetInt("Sound", 0);
  const ino_t before = InodeOf(dir / "prefs.txt");
  store.SetInt("Sound", 0);
  EXPECT_EQ(InodeOf(dir / "prefs.txt"), before) << "a scene start re-storing its settings must not rewrite the file";
  store.SetInt("Sound", 1);
  // The old file exists until the rename replaces it, so the new one cannot have the same inode.
  EXPECT_NE(InodeOf(dir / "prefs.txt"), before) << "a change replaces the file by rename";
}

TEST(PrefsFileStore, ResetKeepsTheOldFileAsABackupAndStartsEmpty) {
  TempDir dir;
  {
    FilePrefsStore store(dir.path());
    store.SetInt("Coins", 300);
  }
  const std::string old = ReadWhole(dir / "prefs.txt");
  FilePrefsStore reset(dir.path(), FilePrefsStore::StartMode::Reset);
  EXPECT_TRUE(reset.All().empty());
  ASSERT_TRUE(reset.Backup().has_value());
  EXPECT_EQ(ReadWhole(*reset.Backup()), old);
  EXPECT_TRUE(reset.Backup()->filename().string().starts_with("prefs.txt.reset-"));
  // A reset writes no empty file; prefs.txt comes back with the first value set.
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.txt"));
  reset.SetInt("Sound", 1);
  FilePrefsStore reopened(dir.path());
  EXPECT_EQ(reopened.All(), (std::map<std::string, int>{{"Sound", 1}})) << "the reset value is gone for good";
  EXPECT_EQ(dir.Entries("prefs.txt.reset-").size(), 1u);
}

TEST(PrefsFileStore, ASecondResetKeepsBothBackups) {
  TempDir dir;
  // Round 0 finds no file to keep, round 1 keeps Coins=0 and the store after the loop keeps
  // Coins=1: three resets, two backups.
  for (int round = 0; round < 2; ++round) {
    FilePrefsStore store(dir.path(), FilePrefsStore::StartMode::Reset);
    store.SetInt("Coins", round);
  }
  FilePrefsStore store(dir.path(), FilePrefsStore::StartMode::Reset);
  EXPECT_EQ(dir.Entries("prefs.txt.reset-").size(), 2u) << "backups made within one second must not overwrite";
}

TEST(PrefsFileStore, TemporariesOfDeadWritersAreRemovedAndLiveOnesKept) {
  TempDir dir;
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  // Until it is reaped, an exited child still holds its process id and would look alive.
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  WriteWhole(dir / ("prefs.txt.tmp." + std::to_string(dead)), "rollway-prefs 1\nCo");
  // The parent of this process is running and is not the store's own process, so its temporary
  // counts as that of another live writer.
  WriteWhole(dir / ("prefs.txt.tmp." + std::to_string(::getppid())), "in use");
  FilePrefsStore store(dir.path());
  EXPECT_EQ(dir.Entries("prefs.txt.tmp."), std::vector<std::string>{"prefs.txt.tmp." + std::to_string(::getppid())});
}

}  // namespace
