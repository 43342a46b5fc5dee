// Small POSIX file helpers shared by the stores that keep the player's data: whole writes, syncs, backups.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/FileIo.h"

namespace rw {

// Makes a rename inside dir durable; returns the errno text on failure.
std::optional<std::string> SyncDirectory(const std::filesystem::path& dir);

// Local time as 20240131-235959, for backup names a player can sort and read.
std::string FileTimestamp();

// "<file>.<tag>-<timestamp>", with "-2", "-3"... appended while such a file already exists.
std::filesystem::path UniqueBackupPath(const std::filesystem::path& file, std::string_view tag);

// A damaged file of the player's kept whole as "<file>.damaged-<timestamp>" and what could be read of it written in
// its place, each step logged under `store` ("records: ..."); `salvagedNote` ends the line that names the backup.
// False when the file could not be moved aside: it is left as it is, and the caller should not write over it.
bool SetAsideDamaged(const std::filesystem::path& file, std::string_view salvagedText, std::string_view store,
                     std::string_view salvagedNote);

// ReplaceFile writes "<file>.tmp.<pid>" before its rename; a dead writer's may be left over.
inline constexpr std::string_view kTemporaryInfix = ".tmp.";

// What stands in file's place that a rename must not replace: a directory, a device, a FIFO or a socket (as root, a
// rename leaves a regular file where /dev/null was). None for a regular file, nothing, or a link, which the rename
// replaces without touching what it points to.
std::optional<std::string> SpecialFileInPlace(const std::filesystem::path& file);

// SpecialFileInPlace, and file's directory must be there and writable: checked before a run whose output is written
// only at its end, so that it is refused before the run rather than lost after it.
std::optional<std::string> ReplaceTargetProblem(const std::filesystem::path& file);

// Replaces file with text as one step a crash cannot tear: a temporary beside it, written, synced and renamed over
// it, then the directory synced. Returns what failed, naming the step and the file; the old file is untouched then,
// and so is a directory, device, FIFO or socket in its place (looked at before the temporary is made and again
// before the rename).
std::optional<std::string> ReplaceFile(const std::filesystem::path& file, std::string_view text);

// Removes the temporaries ReplaceFile left in dir for fileName when their writer died mid-write; a live writer's may
// be in the middle of its rename and stays.
void RemoveDeadWritersTemporaries(const std::filesystem::path& dir, std::string_view fileName);

// The exclusive lock of a lock file beside a file of the player's, held while one instance of the game reads the
// file and replaces it, so that two instances never undo each other's changes. Released when it goes.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& lockFile);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  explicit operator bool() const { return locked_; }
  // Why it could not be taken.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
  std::string problem_;
};

// What is at the place of a file the game keeps for the player.
struct KeptFile {
  enum class State {
    Absent,
    Read,
    // Readable, but larger than any the game writes: damage, kept aside like a damaged text.
    TooLarge,
    // Cannot be read (no permission, a directory or a device in its place): no damage, so it is left where it is
    // and nothing is written over it.
    Unreadable,
  };
  State state = State::Absent;
  std::string text;
  std::string problem;  // for TooLarge and Unreadable: why, as "<file> <problem>" reads
};

KeptFile ReadKeptFile(const std::filesystem::path& file, std::size_t maxBytes);

// Why dir, a folder of the data directory, cannot be used: a symbolic link, which is never followed (the game's
// files would go wherever it points, and its sweeps remove files there), or no directory. None when it is a
// directory or absent.
std::optional<std::string> SubdirectoryProblem(const std::filesystem::path& dir);
// Makes dir, a folder of the data directory, private to this user when it is missing; returns why it cannot be
// used (SubdirectoryProblem, or why it could not be made).
std::optional<std::string> MakeSubdirectory(const std::filesystem::path& dir);


}  // namespace rw
