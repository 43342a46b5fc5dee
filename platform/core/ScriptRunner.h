// Plays a text script of timed inputs and clicks, one command a line, '#' starts a comment:
//   wait SECONDS | frames N | axis NAME VALUE | hold BUTTON | release BUTTON | key KEY down|up
//   load SCENE | dump FILE | quit
// Other parts of the platform add their own commands with ScriptRunner::AddCommand (the interface's press and
// pointer, the outside services'). The run ends with the script, once a wait on its last line has passed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace rw {

class ScriptRunner : public Subsystem {
 public:
  // A command's action returns an error text, empty when it went well.
  using Action = std::function<std::string(const std::vector<std::string>& args)>;
  static void AddCommand(const std::string& name, int minArgs, int maxArgs, Action action);
  // A script word as the handler argument it should equal: numbers and true/false as such, else a string.
  static Json ArgFromWord(const std::string& word);

  // Reads and checks the whole script; throws ContentError naming the file and line.
  static std::unique_ptr<ScriptRunner> FromFile(const std::filesystem::path& file);
  static std::unique_ptr<ScriptRunner> FromText(const std::string& text, const std::string& name);

  void PollInput(InputState& input) override;
  int Priority() const override { return 100; }  // after the devices, so a script's input wins the frame
  // Every line has run and the last wait has ended.
  bool finished() const { return next_ >= lines_.size() && !Waiting(); }

 private:
  struct Line {
    int number;
    std::vector<std::string> words;
  };
  std::string RunCommand(const Line& line, InputState& input);
  bool Waiting() const;

  std::string name_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  double waitUntil_ = -1;
  uint64_t waitFrame_ = 0;
  bool failed_ = false;
};

}  // namespace rw
