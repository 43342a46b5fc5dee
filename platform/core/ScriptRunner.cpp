// The script player for headless runs, tests and replays.
#include "platform/core/ScriptRunner.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace rw {
namespace {

// Turns a script text into checked lines and plays them against the engine, one or more each
// frame. FromText splits and checks every line before anything runs, using the built-in table
// first and then the commands other code has registered. PollInput then runs lines in order until
// one sets a wait, and RunCommand does the work of each. RunCommand parses words again without
// checking the result, so it relies on CheckArgs having accepted the line.
struct CommandSpec {
  int minArgs;
  int maxArgs;
  ScriptRunner::Action action;
};

// A static inside a function is built on first use, so commands can be registered from static
// initialisers in other files, whatever order those run in.
std::map<std::string, CommandSpec>& ExtraCommands() {
  static std::map<std::string, CommandSpec> commands;
  return commands;
}

struct BuiltIn {
  const char* name;
  int minArgs;
  int maxArgs;
};
// A name added here needs a branch in RunCommand too, or it would fall through to
// ExtraCommands().at and throw.
constexpr BuiltIn kBuiltIns[] = {{"wait", 1, 1}, {"frames", 1, 1}, {"axis", 2, 2}, {"hold", 1, 1},
                                 {"release", 1, 1}, {"key", 2, 2}, {"load", 1, 8}, {"dump", 1, 1},
                                 {"quit", 0, 0}};

// The whole word must be a number: "1.5s" stops at the s and is refused, as are "inf" and "nan".
bool ParseDouble(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseInt(const std::string& s, long long& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// The integer is tried first, so "3" stays whole while "3.0" becomes a double. Digits too large
// for a long long also end up as a double.
Json ScriptRunner::ArgFromWord(const std::string& word) {
  long long i = 0;
  double d = 0;
  if (ParseInt(word, i)) return i;
  if (ParseDouble(word, d)) return d;
  if (word == "true") return true;
  if (word == "false") return false;
  return word;
}

namespace {

// Returns an empty string for a good line. The words must not be empty, since the command is read
// from w[0].
std::string CheckArgs(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  const int args = static_cast<int>(w.size()) - 1;
  for (const BuiltIn& b : kBuiltIns) {
    if (cmd != b.name) continue;
    if (args < b.minArgs || args > b.maxArgs) return Format("'{}' takes {} to {} arguments", cmd, b.minArgs, b.maxArgs);
    double d = 0;
    long long n = 0;
    if (cmd == "wait" && (!ParseDouble(w[1], d) || d < 0)) return "wait takes seconds, a number of at least 0";
    if (cmd == "frames" && (!ParseInt(w[1], n) || n < 0)) return "frames takes a whole number of at least 0";
    if (cmd == "axis" && !ParseDouble(w[2], d)) return "axis takes a name and a number";
    if (cmd == "key") {
      if (!KeyFromName(w[1])) return Format("unknown key '{}'", Excerpt(w[1]));
      if (w[2] != "down" && w[2] != "up") return "key takes a key name and down or up";
    }
    return {};
  }
  // Looked up while the script is parsed, so a command must be added before FromText is called.
  auto it = ExtraCommands().find(cmd);
  if (it == ExtraCommands().end()) return Format("unknown command '{}'", Excerpt(cmd));
  if (args < it->second.minArgs || args > it->second.maxArgs) {
    return Format("'{}' takes {} to {} arguments", cmd, it->second.minArgs, it->second.maxArgs);
  }
  return {};
}

}  // namespace

// Adding a name again replaces the earlier command; a built-in name is matched first and keeps its
// own meaning.
void ScriptRunner::AddCommand(const std::string& name, int minArgs, int maxArgs, Action action) {
  ExtraCommands()[name] = {minArgs, maxArgs, std::move(action)};
}

std::unique_ptr<ScriptRunner> ScriptRunner::FromFile(const std::filesystem::path& file) {
  const FileText read = ReadInputFile(file);
  if (!read) throw ContentError(Format("{}: {}", file.string(), read.problem));
  return FromText(read.text, file.string());
}

std::unique_ptr<ScriptRunner> ScriptRunner::FromText(const std::string& text, const std::string& name) {
  auto runner = std::make_unique<ScriptRunner>();
  runner->name_ = name;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w[0] == "load") {
      // Scene names hold spaces: the rest of the line is the name.
      std::string scene;
      // Rejoined with single spaces, so "load Big  Hill" becomes the two words "load" and "Big
      // Hill", and CheckArgs sees one argument.
      for (size_t i = 1; i < w.size(); ++i) scene += (i > 1 ? " " : "") + w[i];
      if (!scene.empty()) w = {"load", scene};
    }
    const std::string error = CheckArgs(w);
    if (!error.empty()) throw ContentError(Format("{}:{}: {}", name, number, error));
    runner->lines_.push_back({number, std::move(w)});
  }
  return runner;
}

std::string ScriptRunner::RunCommand(const Line& line, InputState& input) {
  const auto& w = line.words;
  const std::string& cmd = w[0];
  Engine& engine = Engine::Get();
  if (cmd == "wait") {
    double s = 0;
    ParseDouble(w[1], s);
    // Real time, so a changed time scale does not stretch the wait.
    waitUntil_ = engine.time().realNow + s;
  } else if (cmd == "frames") {
    long long n = 0;
    ParseInt(w[1], n);
    // At frame 100, "frames 3" holds the script until frame 103; "frames 0" does not hold it.
    waitFrame_ = engine.time().frame + static_cast<uint64_t>(n);
  } else if (cmd == "axis") {
    double v = 0;
    ParseDouble(w[2], v);
    input.SetAxis(InputSource::Script, w[1], static_cast<float>(v));
  } else if (cmd == "hold" || cmd == "release") {
    input.SetButton(InputSource::Script, w[1], cmd == "hold");
  } else if (cmd == "key") {
    input.SetKey(InputSource::Script, *KeyFromName(w[1]), w[2] == "down");
    // Told here rather than by the keyboard a frame later: a key that closes a panel is let go before then.
    if (w[2] == "down") input.NoteDevice(InputDevice::Keyboard);
  } else if (cmd == "load") {
    if (engine.BuildIndexOf(w[1]) < 0) return Format("no scene named '{}'", Excerpt(w[1]));
    engine.RequestLoad(w[1]);
  } else if (cmd == "dump") {
    if (!engine.WriteDump(w[1])) return Format("the state could not be written to {}", w[1]);
  } else if (cmd == "quit") {
    engine.RequestQuit(0);
  } else {
    std::vector<std::string> args(w.begin() + 1, w.end());
    return ExtraCommands().at(cmd).action(args);
  }
  return {};
}

bool ScriptRunner::Waiting() const {
  Engine& engine = Engine::Get();
  // The small tolerance keeps a rounding error in the clock from costing one more frame.
  return (waitUntil_ >= 0 && engine.time().realNow + 1e-9 < waitUntil_) || engine.time().frame < waitFrame_;
}

void ScriptRunner::PollInput(InputState& input) {
  Engine& engine = Engine::Get();
  if (failed_) return;
  // A wait on the last line holds the run too, so a script can end by holding its input for a while.
  while (!Waiting()) {
    if (next_ >= lines_.size()) {
      engine.RequestQuit(0);
      return;
    }
    // The wait has passed; -1 marks that no timed wait is set.
    waitUntil_ = -1;
    // The index moves on before the line runs, so a line is never run twice.
    const Line& line = lines_[next_++];
    const std::string error = RunCommand(line, input);
    if (!error.empty()) {
      Log::Error("{}:{}: {}", name_, line.number, error);
      failed_ = true;
      engine.RequestQuit(2);
      return;
    }
    // Lines after a quit must not run in the same frame.
    if (engine.quitRequested()) return;
  }
}

}  // namespace rw
