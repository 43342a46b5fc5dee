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

// Replaces file with text as one step a crash cannot tear: a temporary beside it, written, synced and renamed over
// it, then the directory synced. Returns what failed, naming the step and the file; the old file is untouched then.
std::optional<std::string> ReplaceFile(const std::filesystem::path& file, std::string_view text);

// Removes the temporaries ReplaceFile left in dir for fileName when their writer died mid-write; a live writer's may
// be in the middle of its rename and stays.
void RemoveDeadWritersTemporaries(const std::filesystem::path& dir, std::string_view fileName);


}  // namespace rw
