// The preferences store of the desktop game: a checked text file, replaced whole by write, fsync and rename.
#include "platform/services/FilePrefsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/FileOps.h"

namespace rw {
namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxKeyBytes = 128;
constexpr std::size_t kMaxProblemsLogged = 10;
constexpr std::string_view kTempInfix = ".tmp.";

struct Problem {
  int line = 0;
  std::string what;
};

struct ParsedPrefs {
  std::map<std::string, int> values;
  std::vector<Problem> problems;
};

std::optional<int> ParseValue(std::string_view text, std::string& why) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec == std::errc::invalid_argument || stop != end) {
    why = Format("value '{}' is not a whole number", Printable(text, 40));
    return std::nullopt;
  }
  if (ec == std::errc::result_out_of_range || value < INT_MIN || value > INT_MAX) {
    why = Format("value {} is out of the 32-bit range", Printable(text, 40));
    return std::nullopt;
  }
  return static_cast<int>(value);
}

bool IsPrintableLine(std::string_view line) {
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

// Reads what it can: every well-formed line counts, every other one becomes a problem with its line number.
ParsedPrefs Parse(std::string_view text, bool cutShort) {
  ParsedPrefs out;
  std::map<std::string, int> firstLine;
  if (text.empty() && !cutShort) {
    out.problems.push_back({1, "the file is empty (no header)"});
    return out;
  }
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (newline == std::string_view::npos) {
      out.problems.push_back({lineNo, Format("truncated line '{}' (no end of line)", Printable(line, 60))});
      break;
    }
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (lineNo == 1 && line == FilePrefsStore::kHeader) continue;
    if (lineNo == 1) {
      out.problems.push_back({1, Format("expected the header '{}', found '{}'", FilePrefsStore::kHeader,
                                        Printable(line, 60))});
    }
    if (line.empty()) continue;
    if (!IsPrintableLine(line)) {
      out.problems.push_back({lineNo, Format("unreadable bytes in '{}'", Printable(line, 60))});
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      if (lineNo != 1) out.problems.push_back({lineNo, Format("unknown line '{}'", Printable(line, 60))});
      continue;
    }
    const std::string key(line.substr(0, eq));
    std::string why;
    const std::optional<int> value = ParseValue(line.substr(eq + 1), why);
    if (!value || !FilePrefsStore::IsStorableKey(key)) {
      out.problems.push_back({lineNo, value ? Format("key '{}' is too long", Printable(key, 40))
                                            : Format("key '{}': {}", key, why)});
      continue;
    }
    if (const auto it = firstLine.find(key); it != firstLine.end()) {
      out.problems.push_back({lineNo, Format("duplicate key '{}' (first on line {}); keeping the first",
                                             key, it->second)});
      continue;
    }
    firstLine[key] = lineNo;
    out.values[key] = *value;
  }
  if (cutShort) {
    out.problems.push_back({lineNo + 1, Format("the file is larger than {} bytes; the rest was not read",
                                               kMaxFileBytes)});
  }
  return out;
}

std::string Serialise(const std::map<std::string, int>& values) {
  std::string text = std::string(FilePrefsStore::kHeader) + "\n";
  for (const auto& [key, value] : values) {
    if (!FilePrefsStore::IsStorableKey(key)) continue;
    text += key;
    text += '=';
    text += std::to_string(value);
    text += '\n';
  }
  return text;
}

enum class ReadResult { Read, Absent, Failed };

ReadResult ReadFile(const std::filesystem::path& path, std::string& text, bool& cutShort, std::string& problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Absent;
    problem = std::strerror(errno);
    return ReadResult::Failed;
  }
  text.clear();
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::strerror(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxFileBytes) break;
  }
  ::close(fd);
  cutShort = text.size() > kMaxFileBytes;
  if (cutShort) {
    // Cut at a line end so only the unread rest is reported, not a line torn by the cut.
    const std::size_t lastEnd = text.rfind('\n', kMaxFileBytes - 1);
    text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
  }
  return ReadResult::Read;
}

}  // namespace

FilePrefsStore::FilePrefsStore(const std::filesystem::path& dataDir, StartMode mode)
    : dir_(dataDir), path_(dataDir / kFileName) {
  RemoveStaleTemporaries();
  if (mode == StartMode::Reset) {
    Reset();
    return;
  }
  Load();
}

bool FilePrefsStore::IsStorableKey(std::string_view key) {
  return !key.empty() && key.size() <= kMaxKeyBytes && key.find('=') == std::string_view::npos &&
         IsPrintableLine(key);
}

void FilePrefsStore::Load() {
  std::string text;
  std::string problem;
  bool cutShort = false;
  switch (ReadFile(path_, text, cutShort, problem)) {
    case ReadResult::Absent:
      Log::Info("prefs: no {} yet; starting on defaults", path_.string());
      return;
    case ReadResult::Failed:
      Log::Error("prefs: cannot read {}: {}; starting on defaults", path_.string(), problem);
      if (KeepAside("bad")) Persist();
      return;
    case ReadResult::Read:
      break;
  }
  ParsedPrefs parsed = Parse(text, cutShort);
  values_ = std::move(parsed.values);
  if (parsed.problems.empty()) return;

  for (std::size_t i = 0; i < parsed.problems.size() && i < kMaxProblemsLogged; ++i) {
    Log::Warn("prefs: {}:{}: {}", path_.string(), parsed.problems[i].line, parsed.problems[i].what);
  }
  if (parsed.problems.size() > kMaxProblemsLogged) {
    Log::Warn("prefs: {}: {} more problems not shown", path_.string(), parsed.problems.size() - kMaxProblemsLogged);
  }
  // The salvaged values are written back at once, so the next launch starts clean; the backup keeps the rest.
  if (KeepAside("bad")) {
    Log::Warn("prefs: {} was damaged; kept it as {}; starting on the {} values that could be read, defaults for "
              "the rest", path_.string(), backup_->string(), values_.size());
    Persist();
  }
}

void FilePrefsStore::RemoveStaleTemporaries() const {
  std::error_code ec;
  const std::string prefix = std::string(kFileName) + std::string(kTempInfix);
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    int pid = 0;
    const char* first = name.data() + prefix.size();
    const auto [stop, err] = std::from_chars(first, name.data() + name.size(), pid);
    if (err != std::errc() || stop != name.data() + name.size() || pid <= 0) continue;
    // A temporary of a live process may be in the middle of its rename; only a dead writer's is left over.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove(entry.path(), ec);
  }
}

bool FilePrefsStore::KeepAside(std::string_view tag) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) {
    pendingBackupTag_.reset();
    return true;
  }
  const std::filesystem::path target = UniqueBackupPath(path_, tag);
  // A copy leaves the original in place until the salvaged file replaces it; an unreadable one can only move.
  std::filesystem::copy_file(path_, target, ec);
  if (ec) {
    std::filesystem::remove(target, ec);
    ec.clear();
    std::filesystem::rename(path_, target, ec);
  }
  if (ec) {
    if (!pendingBackupTag_) {
      Log::Error("prefs: cannot keep {} aside as {}: {}; it will not be replaced until it can be", path_.string(),
                 target.string(), ec.message());
    }
    pendingBackupTag_ = std::string(tag);
    return false;
  }
  SyncDirectory(dir_);
  pendingBackupTag_.reset();
  backup_ = target;
  return true;
}

void FilePrefsStore::Reset() {
  values_.clear();
  refusedKeys_.clear();
  dirty_ = false;
  if (!KeepAside("reset")) {
    dirty_ = true;
    return;
  }
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  SyncDirectory(dir_);
  if (backup_) {
    Log::Info("prefs: reset; kept the old {} as {}", path_.string(), backup_->string());
  } else {
    Log::Info("prefs: reset; there was no {} to keep", path_.string());
  }
}

void FilePrefsStore::SetInt(const std::string& key, int value) {
  if (!IsStorableKey(key)) {
    if (refusedKeys_.insert(key).second) {
      Log::Error("prefs: key '{}' cannot be saved (keys are printable ASCII without '='); it lasts for this run only",
                 Printable(key, 60));
    }
    MemoryPrefsStore::SetInt(key, value);
    return;
  }
  const auto it = values_.find(key);
  if (it != values_.end() && it->second == value && !dirty_) return;
  MemoryPrefsStore::SetInt(key, value);
  dirty_ = true;
  Persist();
}

bool FilePrefsStore::Persist() {
  if (pendingBackupTag_ && !KeepAside(*pendingBackupTag_)) return false;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::filesystem::path temp = path_.string() + std::string(kTempInfix) + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    ReportWriteFailure("creating " + temp.string(), std::strerror(errno));
    return false;
  }
  std::optional<std::string> problem = WriteAll(fd, Serialise(values_));
  std::string step = "writing " + temp.string();
  if (!problem && ::fsync(fd) != 0) {
    problem = std::strerror(errno);
    step = "syncing " + temp.string();
  }
  if (::close(fd) != 0 && !problem) {
    problem = std::strerror(errno);
    step = "closing " + temp.string();
  }
  if (!problem && ::rename(temp.c_str(), path_.c_str()) != 0) {
    problem = std::strerror(errno);
    step = "renaming " + temp.string();
  }
  if (problem) {
    ::unlink(temp.c_str());
    ReportWriteFailure(step, *problem);
    return false;
  }
  // Some file systems cannot sync a directory; the rename itself has already happened.
  if (const auto dirProblem = SyncDirectory(dir_)) Log::Debug("prefs: cannot sync {}: {}", dir_.string(), *dirProblem);
  if (writeFailing_) Log::Info("prefs: saving to {} works again", path_.string());
  writeFailing_ = false;
  dirty_ = false;
  return true;
}

void FilePrefsStore::ReportWriteFailure(std::string_view step, const std::string& problem) {
  if (!writeFailing_) {
    Log::Error("prefs: cannot save {}: {}: {}; values are kept in memory for this run and saving is tried again on "
               "the next change", path_.string(), step, problem);
  }
  writeFailing_ = true;
}

}  // namespace rw
