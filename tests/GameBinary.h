// Runs the built game binary for end-to-end tests: its exit status and everything it printed.
#pragma once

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
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

extern char** environ;

struct GameRun {
  int status;  // -1 when a signal ended the game
  std::string output;
  int signal = 0;  // the signal that ended the game, 0 when it exited
};

// Runs a shell command to its end: its exit status and everything it printed, standard error included.
inline GameRun RunCommand(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string output;
  char buffer[4096];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int raw = pipe != nullptr ? pclose(pipe) : -1;
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output, WIFSIGNALED(raw) ? WTERMSIG(raw) : 0};
}

// `args` go to the game as they are; standard error is folded into the output. `wrapper`, when given, is the
// command the game runs under (prlimit ...).
inline GameRun RunGameBinary(const std::string& args, const std::string& wrapper = "") {
  return RunCommand(wrapper + (wrapper.empty() ? "" : " ") + ROLLWAY_GAME_EXE + " " + args);
}

// The game running in the background, for tests that act on it while it runs: wait for a line it prints, signal
// it, then collect how it ended. Standard error is folded into the output. The waits are bounds against a hung
// game, not measures of speed: a loaded machine with sanitizers may take many seconds to start it.
class GameProcess {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kPatience{60};

  // `args` are read as RunGameBinary reads them; the shell that reads them becomes the game, so the pid is the game's.
  explicit GameProcess(const std::string& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "cannot make a pipe for the game's output";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    const std::string command = "exec " + std::string(ROLLWAY_GAME_EXE) + " " + args;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    const int error = ::posix_spawn(&pid_, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    fd_ = fds[0];
    if (error != 0) {
      ADD_FAILURE() << "cannot start the game: " << std::strerror(error);
      pid_ = -1;
    }
  }
  ~GameProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Reads the output until a whole line containing `text` has arrived.
  ::testing::AssertionResult WaitForLine(std::string_view text, std::chrono::milliseconds patience = kPatience) {
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
      if (HasLine(text)) return ::testing::AssertionSuccess();
      if (!ReadSome(deadline)) break;
    }
    const std::string when =
        fd_ < 0 ? "before its output ended" : "within " + std::to_string(patience.count() / 1000) + " s";
    return ::testing::AssertionFailure() << "the game printed no line with '" << text << "' " << when
                                         << "; it printed:\n"
                                         << output_;
  }

  void Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
  }

  // Reads the rest of the output and reaps the game; one still running after `patience` is killed, and says so.
  GameRun Finish(std::chrono::milliseconds patience = kPatience) {
    const Clock::time_point deadline = Clock::now() + patience;
    while (ReadSome(deadline)) {
    }
    int raw = 0;
    while (pid_ > 0 && ::waitpid(pid_, &raw, WNOHANG) == 0) {
      if (Clock::now() >= deadline) {
        output_ += "\n[test] the game still ran after " + std::to_string(patience.count() / 1000) + " s; killed\n";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &raw, 0);
        break;
      }
      ::usleep(10000);
    }
    if (pid_ <= 0) return {-1, output_};
    pid_ = -1;
    if (WIFSIGNALED(raw)) return {-1, output_, WTERMSIG(raw)};
    return {WEXITSTATUS(raw), output_};
  }

  const std::string& output() const { return output_; }

 private:
  bool HasLine(std::string_view text) {
    for (size_t end; (end = output_.find('\n', scanned_)) != std::string::npos;) {
      const std::string_view line = std::string_view(output_).substr(scanned_, end - scanned_);
      scanned_ = end + 1;
      if (line.find(text) != std::string_view::npos) return true;
    }
    return false;
  }

  // Appends what the game printed next; false at the end of its output or at the deadline.
  bool ReadSome(Clock::time_point deadline) {
    if (fd_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (polled <= 0) return polled == 0 || errno == EINTR;
    char buffer[4096];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    output_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string output_;
  size_t scanned_ = 0;
};
