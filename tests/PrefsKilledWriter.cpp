// A writer killed with SIGKILL in the middle of saving leaves the old file or the new one, never a torn one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/services/FilePrefsStore.h"
#include "tests/ServicesTestUtil.h"

namespace {

constexpr int kRounds = 8;
constexpr int kFillers = 200;

std::string FillerKey(int n) { return "Filler" + std::to_string(n); }

// Runs in the child: saves forever, each round "A" first and then "B", so B is always A or one behind.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& dir, int readyFd) {
  rw::FilePrefsStore store(dir);
  // Fillers make each save large enough that a kill often lands inside one.
  for (int n = 0; n < kFillers; ++n) store.SetInt(FillerKey(n), n * 1000);
  const char ready = 'r';
  if (::write(readyFd, &ready, 1) != 1) ::_exit(2);
  for (int i = 1;; ++i) {
    store.SetInt("A", i);
    store.SetInt("B", i);
  }
}

TEST(PrefsKilledWriter, ReopensCompleteAndValidAfterSigkillMidWrite) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    rw::testing::TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      WriteUntilKilled(dir.path(), ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer did not start";
    ::close(ready[0]);
    // Different moments each round; the test asserts nothing about time.
    ::usleep(static_cast<useconds_t>(300 + round * 1700));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;

    rw::LogCapture log;
    rw::FilePrefsStore store(dir.path());
    EXPECT_FALSE(log.Contains("prefs.txt:")) << "the file was torn: " << log.Lines().front();
    EXPECT_FALSE(store.Backup().has_value());
    for (int n = 0; n < kFillers; ++n) EXPECT_EQ(store.GetInt(FillerKey(n), -1), n * 1000) << FillerKey(n);
    const int a = store.GetInt("A", 0);
    const int b = store.GetInt("B", 0);
    EXPECT_TRUE(b == a || b == a - 1) << "A=" << a << " B=" << b;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.txt", rw::FilePrefsStore::kLockFileName}))
        << "the dead writer's temporary is cleared";
  }
}

}  // namespace
