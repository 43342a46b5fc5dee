// The diagnostic log sink.
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace rw {
namespace {

struct LogState {
  LogLevel stderrLevel = LogLevel::Info;
  std::filesystem::path filePath;
  std::ofstream file;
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

void RotateIfFull(LogState& s) {
  if (s.written < s.maxBytes) return;
  s.file.close();
  std::error_code ec;
  std::filesystem::rename(s.filePath, s.filePath.string() + ".old", ec);
  s.file.open(s.filePath, std::ios::trunc);
  s.written = 0;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  for (LogCapture* capture : s.captures) capture->lines_.emplace_back(message);
  if (level >= s.stderrLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
  }
  if (s.file.is_open()) {
    s.file << '[' << Prefix(level) << "] " << message << '\n';
    s.file.flush();
    s.written += message.size() + 12;
    RotateIfFull(s);
  }
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }

void Log::SetFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  LogState& s = State();
  s.file.close();
  s.filePath = path;
  s.maxBytes = maxBytes;
  std::error_code ec;
  s.written = std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  if (ec) s.written = 0;
  s.file.open(path, std::ios::app);
  if (!s.file.is_open()) {
    Write(LogLevel::Warn, Format("cannot open log file {}; logging to stderr only", path.string()));
    return;
  }
  RotateIfFull(s);
}

void Log::CloseFile() { State().file.close(); }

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
