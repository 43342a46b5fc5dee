// The preferences store of the desktop game: a checked text file, replaced whole by write, fsync and rename under a
// lock, holding what is on disk overlaid with this store's changes.
#include "platform/services/FilePrefsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/services/FileOps.h"

namespace rw {
namespace {

// A file with 25 problems logs the first 10 and then one line saying that 15 more are not shown.
constexpr std::size_t kMaxProblemsLogged = 10;

// What is at the file's place now.
struct DiskFile {
  // Load and ReadBase choose by this kind whether to start empty, parse, move the file aside or
  // refuse to write.
  enum class Kind {
    Absent,
    Text,
    // Cannot be read (a directory, too large, refused by the system): kept aside whole by a rename.
    Unreadable,
    // A FIFO, a device or a socket: never opened, copied, moved or replaced.
    Special,
  };
  Kind kind = Kind::Absent;
  std::string text;
  std::string problem;
};

// ReadDisk has already ruled out directories and regular files when it asks.
std::string SpecialKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

DiskFile Refused(DiskFile::Kind kind, std::string problem) { return {kind, {}, std::move(problem)}; }

// Used for the size seen before opening and for a file that grows while it is read; in the second
// case the number is what had been read so far.
DiskFile TooLarge(std::uintmax_t size) {
  return Refused(DiskFile::Kind::Unreadable,
                 Format("it is larger than {} bytes ({} bytes)", FilePrefsStore::kMaxFileBytes, size));
}

// Looks before it opens, so that a FIFO or a device in the file's place is neither blocked on nor read without end.
DiskFile ReadDisk(const std::filesystem::path& path) {
  struct stat info {};
  // stat follows links, so a link to a regular file is read like the file, and a dangling one
  // counts as absent.
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return Refused(DiskFile::Kind::Unreadable, std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) return Refused(DiskFile::Kind::Unreadable, "it is a directory, not a regular file");
  if (!S_ISREG(info.st_mode)) {
    struct stat link {};
    // Only the wording of the message depends on this second look.
    const bool viaLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    return Refused(DiskFile::Kind::Special,
                   Format("it {} {}, not a regular file", viaLink ? "is a symbolic link to" : "is",
                          SpecialKind(info.st_mode)));
  }
  if (static_cast<std::uintmax_t>(info.st_size) > FilePrefsStore::kMaxFileBytes) return TooLarge(info.st_size);
  // O_NONBLOCK keeps the open from hanging if a FIFO has taken the file's place since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return Refused(DiskFile::Kind::Unreadable, std::strerror(errno));
  }
  DiskFile out{DiskFile::Kind::Text, {}, {}};
  // The descriptor is checked again because the path may have changed between the stat and the
  // open.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Refused(DiskFile::Kind::Special, "it is not a regular file");
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out = Refused(DiskFile::Kind::Unreadable, std::strerror(errno));
      break;
    }
    if (n == 0) break;
    out.text.append(buffer, static_cast<std::size_t>(n));
    // The earlier size check cannot see later growth. Replacing the whole result also drops the
    // text read so far, so a cut-off file is never parsed.
    if (out.text.size() > FilePrefsStore::kMaxFileBytes) {
      out = TooLarge(out.text.size());
      break;
    }
  }
  ::close(fd);
  return out;
}

}  // namespace

// The members start empty, so after a reset the store holds no values whether or not the old file
// could be moved.
FilePrefsStore::FilePrefsStore(const std::filesystem::path& dataDir, StartMode mode)
    : dir_(dataDir), path_(dataDir / kFileName), lockPath_(dataDir / kLockFileName) {
  RemoveDeadWritersTemporaries(dir_, kFileName);
  if (mode == StartMode::Reset) {
    Reset();
    return;
  }
  Load();
}

// Reads without the lock: ReplaceFile swaps in whole files by rename, so a reader gets the old
// text or the new one, never a mix. Persist takes the lock and reads again before it writes.
void FilePrefsStore::Load() {
  const DiskFile disk = ReadDisk(path_);
  switch (disk.kind) {
    case DiskFile::Kind::Absent:
      Log::Info("prefs: no {} yet; starting on defaults", path_.string());
      return;
    case DiskFile::Kind::Special:
      Log::Error("prefs: cannot read {}: {}; starting on defaults and leaving it where it is, so nothing is saved "
                 "over it", path_.string(), disk.problem);
      return;
    case DiskFile::Kind::Unreadable:
      Log::Error("prefs: cannot read {}: {}; starting on defaults", path_.string(), disk.problem);
      // Marks the file as needing replacement although no value has changed. ReadBase, called by
      // Persist, then does the moving aside; the flag is cleared only once a new file is written.
      repairPending_ = true;
      Persist();
      return;
    case DiskFile::Kind::Text:
      break;
  }
  ParsedPrefs parsed = ParsePrefsText(disk.text);
  values_ = std::move(parsed.values);
  if (parsed.problems.empty()) return;
  ReportProblems(parsed);
  // Persist reads the same text again through ReadBase; remembering it keeps the problems from
  // being logged twice.
  reportedText_ = disk.text;
  Log::Warn("prefs: starting on the {} values of {} that could be read, defaults for the rest", values_.size(),
            path_.string());
  // The salvaged values are written back at once, so the next launch starts clean; the backup keeps the rest.
  repairPending_ = true;
  Persist();
}

void FilePrefsStore::ReportProblems(const ParsedPrefs& parsed) const {
  for (std::size_t i = 0; i < parsed.problems.size() && i < kMaxProblemsLogged; ++i) {
    Log::Warn("prefs: {}:{}: {}", path_.string(), parsed.problems[i].line, parsed.problems[i].what);
  }
  if (parsed.problems.size() > kMaxProblemsLogged) {
    Log::Warn("prefs: {}: {} more problems not shown", path_.string(), parsed.problems.size() - kMaxProblemsLogged);
  }
}

// Copies instead of renaming, so the damaged file keeps its place until ReplaceFile swaps in the
// new one; a crash in between loses nothing.
std::optional<std::string> FilePrefsStore::KeepCopy(std::string_view text) {
  const std::filesystem::path target = UniqueBackupPath(path_, "bad");
  std::string problem;
  const int fd = OpenForWriting(target, O_WRONLY | O_CREAT | O_EXCL, problem);
  if (fd < 0) return Format("cannot create {}: {}", target.string(), problem);
  std::optional<std::string> failure = WriteAll(fd, text);
  // The copy must be on disk before the original may be replaced.
  if (!failure && ::fsync(fd) != 0) failure = std::strerror(errno);
  if (::close(fd) != 0 && !failure) failure = std::strerror(errno);
  if (failure) {
    ::unlink(target.c_str());
    return Format("cannot copy it to {}: {}", target.string(), *failure);
  }
  SyncDirectory(dir_);
  backup_ = target;
  // If the replacement then fails, the next attempt finds the same text and does not make a second
  // backup.
  keptText_ = std::string(text);
  Log::Warn("prefs: {} was damaged; kept it as {}; what could be read of it replaces it", path_.string(),
            target.string());
  return std::nullopt;
}

// A rename needs no access to the contents, so it also works for a directory, an oversized file or
// one without read permission. On success backup_ is set, which the callers' log lines rely on.
std::optional<std::string> FilePrefsStore::MoveAside(std::string_view tag) {
  const std::filesystem::path target = UniqueBackupPath(path_, tag);
  std::error_code ec;
  std::filesystem::rename(path_, target, ec);
  if (ec) return Format("cannot move it to {}: {}", target.string(), ec.message());
  SyncDirectory(dir_);
  backup_ = target;
  return std::nullopt;
}

// Runs under the lock taken by Reset or Persist. Only a failed move leaves resetPending_ set; with
// nothing there, or a special file left in place, the reset counts as done.
bool FilePrefsStore::SetAsideForReset() {
  const DiskFile disk = ReadDisk(path_);
  if (disk.kind == DiskFile::Kind::Absent) {
    Log::Info("prefs: reset; there was no {} to keep", path_.string());
  } else if (disk.kind == DiskFile::Kind::Special) {
    Log::Warn("prefs: reset; {} is left where it is: {}", path_.string(), disk.problem);
  } else if (const auto problem = MoveAside("reset")) {
    ReportWriteFailure(Format("resetting: {} (it stays in place until it can be)", *problem));
    return false;
  } else {
    Log::Info("prefs: reset; kept the old {} as {}", path_.string(), backup_->string());
  }
  resetPending_ = false;
  return true;
}

// Fills base with the values on disk that the changes are laid over, and needs Persist's lock. An
// absent file, or one just moved aside, leaves base empty. False means that nothing may be written
// now.
bool FilePrefsStore::ReadBase(std::map<std::string, int>& base) {
  // An unfinished reset comes first, or the old file's values would return through base.
  if (resetPending_ && !SetAsideForReset()) return false;
  const DiskFile disk = ReadDisk(path_);
  switch (disk.kind) {
    case DiskFile::Kind::Absent:
      return true;
    case DiskFile::Kind::Special:
      ReportWriteFailure(Format("{}, and it is left where it is", disk.problem));
      return false;
    case DiskFile::Kind::Unreadable:
      if (const auto problem = MoveAside("bad")) {
        ReportWriteFailure(Format("{}: {} (it stays in place until it can be moved)", disk.problem, *problem));
        return false;
      }
      Log::Warn("prefs: kept the unreadable {} as {}", path_.string(), backup_->string());
      return true;
    case DiskFile::Kind::Text:
      break;
  }
  ParsedPrefs parsed = ParsePrefsText(disk.text);
  if (!parsed.problems.empty()) {
    if (disk.text != reportedText_) ReportProblems(parsed);
    reportedText_ = disk.text;
    // The damaged file is replaced only once its copy is on disk; until then it stays untouched, so the next launch
    // can salvage it again.
    if (disk.text != keptText_) {
      if (const auto problem = KeepCopy(disk.text)) {
        ReportWriteFailure(Format("keeping the damaged file aside first: {}; it stays in place untouched", *problem));
        return false;
      }
    }
  }
  // For a damaged file these are the values that could be salvaged.
  base = std::move(parsed.values);
  return true;
}

void FilePrefsStore::Reset() {
  values_.clear();
  changed_.clear();
  refusedKeys_.clear();
  repairPending_ = false;
  // Set before the lock is tried: if the lock or the move fails, the next Persist that gets as far
  // as ReadBase finishes the reset.
  resetPending_ = true;
  const FileLock lock(lockPath_);
  if (!lock) {
    ReportWriteFailure(Format("resetting: cannot lock {}: {}", lockPath_.string(), lock.problem()));
    return;
  }
  SetAsideForReset();
}

void FilePrefsStore::SetInt(const std::string& key, int value) {
  if (!IsStorableKey(key)) {
    // insert reports true only for a new key, so a key set every frame is logged once.
    if (refusedKeys_.insert(key).second) {
      Log::Error("prefs: key '{}' cannot be saved (keys are printable ASCII without '='); it lasts for this run only",
                 Excerpt(key, 60));
    }
    // Kept out of changed_, so it never reaches the file.
    MemoryPrefsStore::SetInt(key, value);
    return;
  }
  const auto it = values_.find(key);
  const bool same = it != values_.end() && it->second == value;
  // Setting an unchanged value costs no disk access once everything is saved; after a failed save
  // it serves as another try.
  if (same && IsSaved()) return;
  if (!same) {
    MemoryPrefsStore::SetInt(key, value);
    changed_[key] = value;
  }
  Persist();
}

// The lock is held from before the read until after the replacement, so no other instance can save
// in between and have its change lost.
bool FilePrefsStore::Persist() {
  if (IsSaved()) return true;
  const FileLock lock(lockPath_);
  if (!lock) {
    ReportWriteFailure(Format("cannot lock {}: {}", lockPath_.string(), lock.problem()));
    return false;
  }
  std::map<std::string, int> values;
  if (!ReadBase(values)) return false;
  // This store's changes win and other keys stay as on disk: with a=1, b=2 on disk and b=5 changed
  // here, a=1, b=5 is written. The merged map is not copied to values_, so another instance's
  // changes are not seen in this run.
  for (const auto& [key, value] : changed_) values[key] = value;
  if (const auto problem = Replace(values)) {
    ReportWriteFailure(*problem);
    return false;
  }
  if (writeFailing_) Log::Info("prefs: saving to {} works again", path_.string());
  writeFailing_ = false;
  // Cleared only after a successful write; until then each new attempt carries all the earlier
  // changes too.
  changed_.clear();
  repairPending_ = false;
  return true;
}

std::optional<std::string> FilePrefsStore::Replace(const std::map<std::string, int>& values) const {
  return ReplaceFile(path_, SerialisePrefs(values));
}

// Logs only the first of a row of failures; the flag stays set until Persist succeeds, which logs
// the recovery.
void FilePrefsStore::ReportWriteFailure(const std::string& why) {
  if (!writeFailing_) {
    Log::Error("prefs: cannot save {}: {}; values are kept in memory for this run and saving is tried again on the "
               "next change", path_.string(), why);
  }
  writeFailing_ = true;
}

}  // namespace rw
