// A store that cannot be written logs once, keeps values in memory, leaves the old file intact and retries.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/core/Log.h"
#include "platform/services/FilePrefsStore.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::FilePrefsStore;
using rw::testing::ReadWhole;
using rw::testing::TempDir;
using rw::testing::WriteWhole;

// Makes saving fail in several ways and checks that values survive in memory, the old file
// survives on disk, and saving resumes later. Each Blockage row pairs a way to block the data
// directory with its undoing, and the parameterized test runs block, failing changes, unblock and
// one more change through a single store. The disk-full tests work in a forked child, because a
// file-size limit holds for the whole process; the child reports by exit code and the parent
// inspects the files it left.
const std::string kOldFile = "rollway-prefs 1\nCoins=50\n";

int CountContaining(const rw::LogCapture& log, const std::string& text) {
  int n = 0;
  for (const std::string& line : log.Lines()) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// True when a file can still be created in dir (as root, permission bits do not stop it).
bool CanCreateIn(const std::filesystem::path& dir) {
  const std::filesystem::path probe = dir / "probe";
  // O_EXCL makes an existing file an error, so success means that a new one was made; it is
  // removed again to leave the directory as it was.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

struct Blockage {
  const char* name;
  // Makes the data directory under root unwritable and returns it; empty (with a reason) when impossible here.
  std::function<std::filesystem::path(const std::filesystem::path& root, std::string& skipReason)> block;
  // Takes the same root as block, and also runs before a skip, so the directory gets its
  // permissions back in that case too.
  std::function<void(const std::filesystem::path& root)> unblock;
  // Decides whether the first read gives 50 or the default 0, and whether there is an old file to
  // compare.
  bool hasOldFile;
};

void PrintTo(const Blockage& c, std::ostream* os) { *os << c.name; }

const Blockage kBlockages[] = {
    {"ReadOnlyDirectory",
     [](const std::filesystem::path& root, std::string& skipReason) {
       const auto dir = root / "data";
       std::filesystem::create_directory(dir);
       WriteWhole(dir / "prefs.txt", kOldFile);
       // Comes after prefs.txt is written, since nothing can be created here afterwards. Read and
       // execute still let the store open the old file.
       std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
       if (CanCreateIn(dir)) skipReason = "permission bits do not stop this user (root); the next case covers it";
       return dir;
     },
     [](const std::filesystem::path& root) {
       std::filesystem::permissions(root / "data", std::filesystem::perms::owner_all);
     },
     true},
    // Root too cannot open a directory as the lock file: the store reads, plays on and cannot save, as above.
    {"LockFileBlocked",
     [](const std::filesystem::path& root, std::string&) {
       const auto dir = root / "data";
       std::filesystem::create_directory(dir);
       WriteWhole(dir / "prefs.txt", kOldFile);
       std::filesystem::create_directory(dir / FilePrefsStore::kLockFileName);
       return dir;
     },
     [](const std::filesystem::path& root) {
       std::filesystem::remove(root / "data" / FilePrefsStore::kLockFileName);
     },
     true},
    {"ParentIsARegularFile",
     [](const std::filesystem::path& root, std::string&) {
       WriteWhole(root / "blocker", "a file where a directory should be");
       // The path returned does not exist and cannot be made while its parent is a regular file.
       return root / "blocker" / "rollway";
     },
     [](const std::filesystem::path& root) {
       // The file gives way to a real directory while the store is already open, so the store must
       // go back to the path when it saves again.
       std::filesystem::remove(root / "blocker");
       std::filesystem::create_directories(root / "blocker" / "rollway");
     },
     false},
};

class PrefsUnwritable : public ::testing::TestWithParam<Blockage> {};

TEST_P(PrefsUnwritable, LogsOnceKeepsValuesAndSavesThemWhenTheDiskAllowsAgain) {
  const Blockage& b = GetParam();
  TempDir root;
  std::string skipReason;
  const std::filesystem::path dir = b.block(root.path(), skipReason);
  if (!skipReason.empty()) {
    b.unblock(root.path());
    GTEST_SKIP() << skipReason;
  }

  rw::LogCapture log;
  FilePrefsStore store(dir);
  EXPECT_EQ(store.GetInt("Coins", 0), b.hasOldFile ? 50 : 0) << "an unwritable directory can still be read";
  store.SetInt("Coins", 150);
  store.SetInt("Sound", 1);
  store.SetInt("Music", 1);
  EXPECT_EQ(store.GetInt("Coins", 0), 150) << "the run keeps its values";
  EXPECT_EQ(store.GetInt("Sound", 0), 1);
  EXPECT_FALSE(store.IsSaved());
  // Three changes failed to save, but only the first failure may be logged.
  EXPECT_EQ(CountContaining(log, "prefs: cannot save " + (dir / "prefs.txt").string()), 1) << "logged once";
  if (b.hasOldFile) {
    EXPECT_EQ(ReadWhole(dir / "prefs.txt"), kOldFile) << "the old file stays whole";
  }

  b.unblock(root.path());
  // This change sets off the next save, which must also carry Coins, Sound and Music from the
  // failed ones.
  store.SetInt("Vibrate", 1);
  EXPECT_TRUE(store.IsSaved());
  EXPECT_TRUE(log.Contains("saving to " + (dir / "prefs.txt").string() + " works again"));
  FilePrefsStore reopened(dir);
  EXPECT_EQ(reopened.All(), (std::map<std::string, int>{{"Coins", 150}, {"Music", 1}, {"Sound", 1}, {"Vibrate", 1}}))
      << "the values kept in memory reach the disk with the next write";
}

// The row names here consist of letters alone, so they serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Ways, PrefsUnwritable, ::testing::ValuesIn(kBlockages),
                         [](const ::testing::TestParamInfo<Blockage>& info) { return std::string(info.param.name); });

// A file-size limit makes write() fail part-way, the way a full disk does.
TEST(PrefsDiskFull, AFailedPartialWriteLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  WriteWhole(dir / "prefs.txt", kOldFile);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The old file has 25 bytes and the first long key adds a line of 48, so 73 bytes run into the
    // limit of 64. With SIGXFSZ ignored, write() reports an error where the signal would have
    // ended the child.
    const rlimit limit{64, 64};
    // _exit skips destructors and exit handlers, which in a forked child would act on things that
    // belong to the parent.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    FilePrefsStore store(dir.path());
    store.SetInt("AVeryLongKeyNameThatPushesTheFilePastItsLimit", 1);
    store.SetInt("AnotherLongKeyNameThatPushesTheFilePastItsLimit", 2);
    // Both the new value and the 50 read from the old file must still be there after the failed
    // saves.
    const bool kept = store.GetInt("AVeryLongKeyNameThatPushesTheFilePastItsLimit", 0) == 1 && store.GetInt("Coins", 0) == 50;
    ::_exit(kept ? (store.IsSaved() ? 11 : 0) : 12);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: the write claimed success, 12: values lost in memory";
  EXPECT_EQ(ReadWhole(dir / "prefs.txt"), kOldFile);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.txt", rw::FilePrefsStore::kLockFileName}))
      << "the torn temporary is removed";
}

// A damaged file on a full disk: its copy cannot be made, so it must stay where it is, untouched, and the next
// launch salvages it again; the run plays on what could be read of it.
TEST(PrefsDiskFull, ADamagedFileThatCannotBeCopiedAsideStaysInPlaceUntilItCanBe) {
  TempDir dir;
  std::string content = "rollway-prefs 1\nCoins=300\n";
  for (int i = 0; i < 20; ++i) content += "Level" + std::to_string(i) + "Stars=3\n";
  // This line has no key=value form, which is what makes the file count as damaged.
  content += "a line the disk damaged \x01\x02\n";
  WriteWhole(dir / "prefs.txt", content);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{128, 128};  // smaller than the salvaged file and its copy
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    // The child's log lives in its own memory, out of the parent's reach, so it is checked here
    // and reported as exit code 13.
    rw::LogCapture log;
    FilePrefsStore store(dir.path());
    store.SetInt("Coins", 310);
    // Level19Stars stands on the last line before the damage, so finding it shows that everything
    // up to there was read.
    if (store.GetInt("Coins", 0) != 310 || store.GetInt("Level19Stars", 0) != 3) ::_exit(12);
    // Saving has to be refused here: a new prefs.txt would replace the only copy of the damaged
    // file.
    if (store.IsSaved()) ::_exit(11);
    if (CountContaining(log, "keeping the damaged file aside first") != 1) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the writer died: " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: the write claimed success, 12: the salvaged values were "
                                        "lost in memory, 13: not one line saying why nothing is saved";
  EXPECT_EQ(ReadWhole(dir / "prefs.txt"), content) << "the original stays in place, byte for byte";
  EXPECT_TRUE(dir.Entries("prefs.txt.bad-").empty()) << "no torn copy is left";
  EXPECT_TRUE(dir.Entries("prefs.txt.tmp.").empty());

  // The parent never had the limit, so the copy can now be made. Coins is 300 because 310 existed
  // only in the child's memory.
  FilePrefsStore next(dir.path());
  EXPECT_EQ(next.GetInt("Coins", 0), 300) << "the next launch reads the last good values";
  ASSERT_TRUE(next.Backup().has_value());
  EXPECT_EQ(ReadWhole(*next.Backup()), content);
  EXPECT_TRUE(next.IsSaved());
}

}  // namespace
