// The game started with its standard output or error on a pipe whose reader has gone, or closed outright: a bot's
// run still ends as a normal quit with its saves, and the log file gets each of its lines once and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "tests/ServicesTestUtil.h"

extern char** environ;

namespace {

// What descriptor 1 or 2 of the game is.
enum class Stream {
  Pipe,    // the write end of the run's pipe, which the test reads until it closes it
  Gone,    // a pipe whose reader closed before the game started
  Closed,  // no descriptor at all (2>&-)
  File,    // a file of the test's, opened for appending
};

// The game started with its own choice of standard streams, as a shell would start it: SIGPIPE as the system sets
// it, whatever this test process does with it.
class GameStarted {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kPatience{120};

  GameStarted(const std::string& args, Stream out, Stream err, const std::filesystem::path& file) {
    int fds[2];
    int gone[2];
    if (::pipe2(fds, O_CLOEXEC) != 0 || ::pipe2(gone, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "cannot make the pipes";
      return;
    }
    ::close(gone[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [fd, stream] : {std::pair{STDOUT_FILENO, out}, std::pair{STDERR_FILENO, err}}) {
      switch (stream) {
        case Stream::Pipe: posix_spawn_file_actions_adddup2(&actions, fds[1], fd); break;
        case Stream::Gone: posix_spawn_file_actions_adddup2(&actions, gone[1], fd); break;
        case Stream::Closed: posix_spawn_file_actions_addclose(&actions, fd); break;
        case Stream::File:
          posix_spawn_file_actions_addopen(&actions, fd, file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
          break;
      }
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const std::string command = "exec " + std::string(ROLLWAY_GAME_EXE) + " " + args;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    const int error = ::posix_spawn(&pid_, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    ::close(gone[1]);
    reader_ = fds[0];
    if (error != 0) {
      ADD_FAILURE() << "cannot start the game: " << std::strerror(error);
      pid_ = -1;
    }
  }
  ~GameStarted() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    CloseReader();
  }
  GameStarted(const GameStarted&) = delete;
  GameStarted& operator=(const GameStarted&) = delete;

  // Reads the pipe until a line holding `text` has come, then leaves it as `grep -m1` does.
  ::testing::AssertionResult ReadUntilThenLeave(const std::string& text) {
    const Clock::time_point deadline = Clock::now() + kPatience;
    std::string got;
    const auto hasLine = [&] {
      const size_t at = got.find(text);
      return at != std::string::npos && got.find('\n', at) != std::string::npos;
    };
    while (!hasLine() && Clock::now() < deadline) {
      pollfd ready{reader_, POLLIN, 0};
      const int polled = ::poll(&ready, 1, 1000);
      if (polled < 0 && errno != EINTR) break;
      if (polled <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(reader_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    CloseReader();
    if (hasLine()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line with '" << text << "' came; the game printed:\n" << got;
  }

  // The exit status, or 128 + the signal that ended the game, as a shell reports it.
  int Wait() {
    CloseReader();
    const Clock::time_point deadline = Clock::now() + kPatience;
    int raw = 0;
    while (::waitpid(pid_, &raw, WNOHANG) == 0) {
      if (Clock::now() >= deadline) {
        ADD_FAILURE() << "the game still ran after " << kPatience.count() << " s; killed";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &raw, 0);
        break;
      }
      ::usleep(10000);
    }
    pid_ = -1;
    return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
  }

 private:
  void CloseReader() {
    if (reader_ >= 0) ::close(reader_);
    reader_ = -1;
  }

  pid_t pid_ = -1;
  int reader_ = -1;
};

using rw::testing::ReadWhole;

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWhole(file));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct StreamsCase {
  const char* what;
  Stream out;
  Stream err;
};

class StandardStreamsClosed : public ::testing::Test {
 protected:
  // The bot plays level 1 and quits: a result line on stdout, many log lines before it and after the ready line.
  std::string Autoplay() const { return "--headless --autoplay 1 --seed 1 --data-dir " + data.path().string(); }
  std::filesystem::path Captured() const { return out.path() / "captured.txt"; }

  // A bot's run on a fresh data directory, with its standard streams as asked; its exit status.
  int RunAfresh(Stream out, Stream err) {
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    std::filesystem::remove(Captured());
    GameStarted game(Autoplay(), out, err, Captured());
    return game.Wait();
  }

  // The level's record and the quit's analytics event are there: the run got to the end of a normal quit.
  void ExpectSaved() const {
    EXPECT_TRUE(std::filesystem::exists(data.path() / "records.json")) << "no records written";
    EXPECT_NE(ReadWhole(data.path() / "analytics.ndjson").find("QuitedGame"), std::string::npos)
        << "the quit hooks did not run";
  }

  rw::testing::TempDir data;
  rw::testing::TempDir out;
};

}  // namespace

TEST_F(StandardStreamsClosed, AReaderThatLeavesEndsTheRunAsANormalQuit) {
  SCOPED_TRACE("both streams on one pipe, read up to the ready line (2>&1 | grep -m1 'ready;')");
  GameStarted game(Autoplay(), Stream::Pipe, Stream::Pipe, Captured());
  ASSERT_TRUE(game.ReadUntilThenLeave(kGameReadyLine));
  EXPECT_EQ(game.Wait(), 0);
  ExpectSaved();
  const std::string log = ReadWhole(data.path() / "rollway.log");
  EXPECT_NE(log.find("autoplay: level 1 completed"), std::string::npos) << "the log file goes on after stderr has gone";
  const std::vector<std::string> lines = Lines(data.path() / "rollway.log");
  const auto closedNote = [](const std::string& line) {
    return line.starts_with("[warning] standard error is closed; logging to ");
  };
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), closedNote), 1) << "said once, in the file:\n" << log;
}

TEST_F(StandardStreamsClosed, APipeWithNoReaderOnEitherStreamEndsTheRunAsANormalQuit) {
  const StreamsCase cases[] = {
      {"the result line on a stdout nobody reads", Stream::Gone, Stream::File},
      {"every log line on a stderr nobody reads", Stream::File, Stream::Gone},
  };
  for (const StreamsCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunAfresh(c.out, c.err), 0) << ReadWhole(Captured());
    ExpectSaved();
    const std::string log = ReadWhole(data.path() / "rollway.log");
    EXPECT_NE(log.find("autoplay: level 1 completed"), std::string::npos) << log;
  }
}

// Each line of the log is the log's own ("[level] ..." or its indented continuation), and comes once.
TEST_F(StandardStreamsClosed, AClosedStreamNeitherDoublesNorMisroutesTheLogsLines) {
  const StreamsCase cases[] = {
      {"stderr closed (2>&-)", Stream::File, Stream::Closed},
      {"stdout closed (>&-)", Stream::Closed, Stream::File},
      {"both closed", Stream::Closed, Stream::Closed},
  };
  for (const StreamsCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunAfresh(c.out, c.err), 0) << ReadWhole(Captured());
    ExpectSaved();
    const std::vector<std::string> lines = Lines(data.path() / "rollway.log");
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
      EXPECT_TRUE(line.starts_with("[") || line.starts_with(" ")) << "not a line of the log: " << line;
    }
    const std::string ready = std::string("[info] ") + kGameReadyLine;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ready), 1);
    const auto isResult = [](const std::string& line) {
      return line.starts_with("[info] autoplay: level 1 completed");
    };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isResult), 1);
  }
}
