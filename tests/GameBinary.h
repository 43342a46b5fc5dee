// Runs the built game binary for end-to-end tests: its exit status and everything it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct GameRun {
  int status;
  std::string output;
};

// `args` go to the game as they are; standard error is folded into the output. `wrapper`, when given, is the
// command the game runs under (prlimit ...).
inline GameRun RunGameBinary(const std::string& args, const std::string& wrapper = "") {
  const std::string command = wrapper + (wrapper.empty() ? "" : " ") + ROLLWAY_GAME_EXE + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int raw = pipe != nullptr ? pclose(pipe) : -1;
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}
