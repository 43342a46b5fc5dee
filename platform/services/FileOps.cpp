// Small POSIX file helpers shared by the stores that keep the player's data.
#include "platform/services/FileOps.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"

namespace rw {
namespace {

// Another instance holds a lock only while it writes a few hundred bytes; one that holds it longer is stuck.
constexpr int kLockAttempts = 200;
// With 200 attempts, a lock that stays held is waited for about 200 x 10 ms = 2 seconds, and the
// calling thread sleeps through it.
constexpr useconds_t kLockRetryMicros = 10000;

}  // namespace

std::optional<std::string> SyncDirectory(const std::filesystem::path& dir) {
  // fsync works on a descriptor, so the directory itself is opened; O_DIRECTORY makes the open
  // fail on anything else.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  std::optional<std::string> problem;
  // The errno text is taken before close, which may change errno.
  if (::fsync(fd) != 0) problem = std::strerror(errno);
  ::close(fd);
  return problem;
}

// The resolution is one second, so two calls within a second give the same text; UniqueBackupPath
// adds a number for that case.
std::string FileTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool SetAsideDamaged(const std::filesystem::path& file, std::string_view salvagedText, std::string_view store,
                     std::string_view salvagedNote) {
  std::error_code ec;
  const std::filesystem::path backup = UniqueBackupPath(file, "damaged");
  // A rename keeps every byte of the damaged file without reading it. From here until ReplaceFile
  // succeeds, nothing stands at the file's own name.
  std::filesystem::rename(file, backup, ec);
  if (ec) {
    Log::Error("{}: cannot keep {} aside: {}; it is left as it is and not saved this run", std::string(store),
               file.string(), ec.message());
    return false;
  }
  Log::Warn("{}: the damaged file is kept as {}; {}", std::string(store), backup.string(), std::string(salvagedNote));
  if (const auto problem = ReplaceFile(file, salvagedText)) {
    Log::Error("{}: cannot save {}: {}", std::string(store), file.string(), *problem);
  }
  // Still true when the salvaged text could not be written: the damaged original is already kept,
  // so a later save by the caller destroys nothing.
  return true;
}

std::filesystem::path UniqueBackupPath(const std::filesystem::path& file, std::string_view tag) {
  const std::string base = file.string() + "." + std::string(tag) + "-" + FileTimestamp();
  std::filesystem::path candidate = base;
  std::error_code ec;
  // A dangling link counts as taken: nothing is ever written through one.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

// Uses lstat, so a link is judged as a link and not by what it points to. A path that cannot be
// looked at gives none, like an absent one; ReplaceTargetProblem tells those cases apart by errno.
std::optional<std::string> SpecialFileInPlace(const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return "it is a directory, not a regular file";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device, not a regular file";
  if (S_ISFIFO(info.st_mode)) return "it is a FIFO, not a regular file";
  if (S_ISSOCK(info.st_mode)) return "it is a socket, not a regular file";
  return std::nullopt;
}

std::optional<std::string> ReplaceTargetProblem(const std::filesystem::path& file) {
  // A path ending in a slash, such as "out/", has no filename.
  if (file.empty() || !file.has_filename()) return std::string("it names a directory, not a file");
  if (auto special = SpecialFileInPlace(file)) return special;
  struct stat info {};
  // ENOTDIR: a file where its directory should be, which the look at the directory below names.
  if (::lstat(file.c_str(), &info) != 0 && errno != ENOENT && errno != ENOTDIR) {
    return Format("it cannot be looked at: {}", std::strerror(errno));
  }
  // A bare file name has an empty parent path, which stat would refuse; it means the current
  // directory.
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (::stat(dir.c_str(), &info) != 0) {
    return errno == ENOENT ? Format("its directory {} does not exist", dir.string())
                           : Format("its directory {} cannot be looked at: {}", dir.string(), std::strerror(errno));
  }
  if (!S_ISDIR(info.st_mode)) return Format("{} is not a directory", dir.string());
  // Creating the temporary and renaming it need write and search permission on the directory; the
  // permissions of an existing file do not matter for that.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    return Format("its directory {} cannot be written: {}", dir.string(), std::strerror(errno));
  }
  return std::nullopt;
}

std::optional<std::string> ReplaceFile(const std::filesystem::path& file, std::string_view text) {
  if (auto special = SpecialFileInPlace(file)) return special;
  const std::filesystem::path temp = file.string() + std::string(kTemporaryInfix) + std::to_string(::getpid());
  // Whatever has our name is a leftover of ours (the directory is nobody else's): a fresh file is made in its place.
  ::unlink(temp.c_str());
  std::string problem;
  // O_EXCL makes the open fail if anything, even a link, has taken the name since the unlink.
  const int fd = OpenForWriting(temp, O_WRONLY | O_CREAT | O_EXCL, problem);
  if (fd < 0) return "creating " + temp.string() + ": " + problem;
  std::optional<std::string> failure = WriteAll(fd, text);
  std::string step = "writing " + temp.string();
  // The contents must reach the disk before the rename does, or a crash could leave the new name
  // on an empty or partial file.
  if (!failure && ::fsync(fd) != 0) {
    failure = std::strerror(errno);
    step = "syncing " + temp.string();
  }
  // Closed on every path, but an earlier failure keeps its own text and step.
  if (::close(fd) != 0 && !failure) {
    failure = std::strerror(errno);
    step = "closing " + temp.string();
  }
  // Again, since the file's place may have been taken while the temporary was written.
  if (!failure) {
    if (auto special = SpecialFileInPlace(file)) {
      failure = std::move(special);
      step = "renaming " + temp.string() + " over " + file.string();
    }
  }
  if (!failure && ::rename(temp.c_str(), file.c_str()) != 0) {
    failure = std::strerror(errno);
    step = "renaming " + temp.string();
  }
  // Every failure after the temporary was created ends here, so none leaves it behind.
  if (failure) {
    ::unlink(temp.c_str());
    return step + ": " + *failure;
  }
  // Some file systems cannot sync a directory; the rename itself has already happened.
  if (const auto problem = SyncDirectory(file.parent_path())) {
    Log::Debug("cannot sync {}: {}", file.parent_path().string(), *problem);
  }
  return std::nullopt;
}

void RemoveDeadWritersTemporaries(const std::filesystem::path& dir, std::string_view fileName) {
  std::error_code ec;
  const std::string prefix = std::string(fileName) + std::string(kTemporaryInfix);
  // Stepped with an error code: a range-for would throw from the middle of the listing.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    int pid = 0;
    const char* first = name.data() + prefix.size();
    const auto [stop, err] = std::from_chars(first, name.data() + name.size(), pid);
    if (err != std::errc() || stop != name.data() + name.size() || pid <= 0) continue;
    // Signal 0 only asks whether the process exists. Just ESRCH proves it gone; EPERM means it
    // lives under another user, so its temporary stays.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlink(it->path().c_str());
  }
}

FileLock::FileLock(const std::filesystem::path& lockFile) {
  fd_ = OpenForWriting(lockFile, O_WRONLY | O_CREAT, problem_, 0600);
  if (fd_ < 0) return;
  int error = 0;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    // Asked without blocking, so that the loop can limit the wait.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      locked_ = true;
      return;
    }
    error = errno;
    // Other errors will not pass by waiting. An interrupted call is tried again without a sleep,
    // but it uses up an attempt.
    if (error != EWOULDBLOCK && error != EINTR) break;
    if (error == EWOULDBLOCK) ::usleep(kLockRetryMicros);
  }
  problem_ = error == EWOULDBLOCK ? "another instance of the game holds it" : std::strerror(error);
}

// Closing the descriptor releases the flock. The lock file stays on disk, since removing it could
// let two instances lock different files under one name.
FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

KeptFile ReadKeptFile(const std::filesystem::path& file, std::size_t maxBytes) {
  struct stat info {};
  // lstat finds a dangling link too, so it does not count as absent here.
  if (::lstat(file.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return {KeptFile::State::Unreadable, {}, Format("cannot be read: {}", std::strerror(errno))};
  }
  // Looked at before reading, so that a huge file is not read to be refused.
  if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return {KeptFile::State::TooLarge, {}, Format("is larger than {} bytes ({} bytes)", maxBytes, info.st_size)};
  }
  FileText read = ReadInputFile(file, maxBytes);
  // A failure of the read itself is reported as Unreadable; TooLarge comes only from the size
  // check above.
  if (!read) return {KeptFile::State::Unreadable, {}, std::move(read.problem)};
  return {KeptFile::State::Read, std::move(read.text), {}};
}

std::optional<std::string> SubdirectoryProblem(const std::filesystem::path& dir) {
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return std::strerror(errno);
  }
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link, which is not followed";
  if (!S_ISDIR(info.st_mode)) return "it is not a directory";
  return std::nullopt;
}

std::optional<std::string> MakeSubdirectory(const std::filesystem::path& dir) {
  // EEXIST is accepted because the directory is usually there already, but something else may hold
  // the name, so SubdirectoryProblem has the last word.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return Format("it cannot be made: {}", std::strerror(errno));
  }
  return SubdirectoryProblem(dir);
}

}  // namespace rw
