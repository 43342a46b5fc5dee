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


}  // namespace rw
