// Small POSIX file helpers shared by the stores that keep the player's data: whole writes, syncs, backups.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

// Writes all of data to fd, retrying short writes and interruptions; on failure returns the errno text.
// written, when given, receives how many bytes reached the file, so that a caller can resume after them.
std::optional<std::string> WriteAll(int fd, std::string_view data, std::size_t* written = nullptr);

// Makes a rename inside dir durable; returns the errno text on failure.
std::optional<std::string> SyncDirectory(const std::filesystem::path& dir);

// Local time as 20240131-235959, for backup names a player can sort and read.
std::string FileTimestamp();

// "<file>.<tag>-<timestamp>", with "-2", "-3"... appended while such a file already exists.
std::filesystem::path UniqueBackupPath(const std::filesystem::path& file, std::string_view tag);

// The text as it can be shown in one log line: control and non-ASCII bytes as \xNN, cut to maxBytes.
std::string Printable(std::string_view text, std::size_t maxBytes = 200);

}  // namespace rw
