// The one diagnostic log: levels, stderr, a size-bounded file in the data directory, and capture for tests.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

namespace detail {
inline void FormatInto(std::ostringstream& out, std::string_view fmt) { out << fmt; }

template <class First, class... Rest>
void FormatInto(std::ostringstream& out, std::string_view fmt, const First& first, const Rest&... rest) {
  const auto at = fmt.find("{}");
  if (at == std::string_view::npos) {
    out << fmt;
    return;
  }
  out << fmt.substr(0, at);
  if constexpr (std::is_same_v<First, bool>) {
    out << (first ? "true" : "false");
  } else {
    out << first;
  }
  FormatInto(out, fmt.substr(at + 2), rest...);
}
}  // namespace detail

// Replaces each "{}" in order with the next argument, streamed with operator<<.
template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  std::ostringstream out;
  detail::FormatInto(out, fmt, args...);
  return out.str();
}

class Log {
 public:
  // Control characters in the message are written as \xNN, so outside text cannot start a line of its own or
  // drive a terminal; each '\n' starts an indented continuation line.
  static void Write(LogLevel level, std::string_view message);

  template <class... Args>
  static void Debug(std::string_view fmt, const Args&... args) { Write(LogLevel::Debug, Format(fmt, args...)); }
  template <class... Args>
  static void Info(std::string_view fmt, const Args&... args) { Write(LogLevel::Info, Format(fmt, args...)); }
  template <class... Args>
  static void Warn(std::string_view fmt, const Args&... args) { Write(LogLevel::Warn, Format(fmt, args...)); }
  template <class... Args>
  static void Error(std::string_view fmt, const Args&... args) { Write(LogLevel::Error, Format(fmt, args...)); }

  // Lines at or above this level reach stderr; the file and captures take every level.
  static void SetStderrLevel(LogLevel level);
  // Appends to this file (never through a symbolic link); when it passes the size limit it is moved to "<file>.old"
  // and started again. A write that fails ends the file for the run, with one line on stderr.
  static void SetFile(const std::filesystem::path& path, std::uintmax_t maxBytes = 1 << 20);
  static void CloseFile();
};

// While alive, every log line is also kept here (without its level prefix, control characters escaped as in the
// file), for tests and the state dump.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view exactLine) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<std::string> lines_;
};

}  // namespace rw
