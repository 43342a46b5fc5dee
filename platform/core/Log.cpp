// The diagnostic log sink.
#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/core/FileIo.h"

namespace rw {
namespace {

struct LogState {
  LogLevel stderrLevel = LogLevel::Info;
  // Cleared by the first write to stderr that fails (a closed pipe, a closed descriptor): the file goes on alone.
  bool stderrOpen = true;
  std::filesystem::path filePath;
  int fd = -1;
  std::uintmax_t maxBytes = 1 << 20;
  std::uintmax_t written = 0;
  std::vector<LogCapture*> captures;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

bool IsC1Control(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xc2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

void AppendHex(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

// Outside text can reach a message. A control character in it (a carriage return, an escape sequence, C1 codes in
// UTF-8) must neither fake a line nor drive the terminal, so it is written as \xNN. A '\n' stays: our own messages
// join several problems with it, and the sink indents what follows, so no line of the log starts with it.
std::string Sanitised(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto c = static_cast<unsigned char>(message[i]);
    if (c == '\n' || (c >= 0x20 && c != 0x7f && !IsC1Control(message, i))) {
      out += static_cast<char>(c);
      continue;
    }
    AppendHex(out, c);
    if (c == 0xc2) AppendHex(out, static_cast<unsigned char>(message[++i]));
  }
  return out;
}

// "[level] text\n", each line after the first indented under the text.
std::string Framed(LogLevel level, std::string_view text) {
  const std::string prefix = std::string("[") + Prefix(level) + "] ";
  std::string out = prefix;
  for (const char ch : text) {
    out += ch;
    if (ch == '\n') out.append(prefix.size(), ' ');
  }
  out += '\n';
  return out;
}

void CloseSink(LogState& s) {
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
}

// Never on 0, 1 or 2: a game started with stderr closed would otherwise write each line there and to the file, both
// into the file, and one with stdout closed would have its output land in the log.
int AboveStandardStreams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

bool OpenFile(LogState& s, int flags) {
  std::string problem;
  s.fd = AboveStandardStreams(OpenForWriting(s.filePath, O_WRONLY | O_APPEND | O_CREAT | flags, problem, 0600));
  if (s.fd >= 0) return true;
  if (problem.empty()) problem = std::strerror(errno);
  Log::Warn("cannot open log file {}: {}; logging to stderr only", s.filePath.string(), problem);
  return false;
}

void RotateIfFull(LogState& s) {
  if (s.written < s.maxBytes) return;
  CloseSink(s);
  std::error_code ec;
  std::filesystem::rename(s.filePath, s.filePath.string() + ".old", ec);
  s.written = 0;
  OpenFile(s, O_TRUNC);
}

void WriteToFile(LogState& s, const std::string& line) {
  std::size_t written = 0;
  const std::optional<std::string> problem = WriteAll(s.fd, line, &written);
  s.written += written;
  if (problem) {
    // A full disk or a file-size limit ends the file for this run; stderr still gets every line.
    CloseSink(s);
    Log::Error("cannot write log file {}: {}; logging to stderr only", s.filePath.string(), *problem);
    return;
  }
  RotateIfFull(s);
}

void WriteToStderr(LogState& s, const std::string& line) {
  if (std::fwrite(line.data(), 1, line.size(), stderr) == line.size()) return;
  // A signal or a full non-blocking pipe loses this line only.
  if (errno == EINTR || errno == EAGAIN) return;
  s.stderrOpen = false;
  if (s.fd < 0) return;
  WriteToFile(s, Framed(LogLevel::Warn, "standard error is closed; logging to " + s.filePath.string() + " only"));
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  const std::string text = Sanitised(message);
  for (LogCapture* capture : s.captures) capture->lines_.push_back(text);
  const std::string line = Framed(level, text);
  if (level >= s.stderrLevel && s.stderrOpen) WriteToStderr(s, line);
  if (s.fd >= 0) WriteToFile(s, line);
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }

void Log::SetFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  LogState& s = State();
  CloseSink(s);
  s.filePath = path;
  s.maxBytes = maxBytes;
  s.written = 0;
  if (!OpenFile(s, 0)) return;
  struct stat info {};
  if (::fstat(s.fd, &info) == 0) s.written = static_cast<std::uintmax_t>(info.st_size);
  RotateIfFull(s);
}

void Log::CloseFile() { CloseSink(State()); }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
  auto& list = State().captures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

int LogCapture::Count(std::string_view exactLine) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), exactLine));
}

}  // namespace rw
