// Opening and writing the files the game writes: never through a symbolic link, and only into regular files.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

// Opens path with flags (O_WRONLY and any of O_CREAT, O_TRUNC, O_APPEND, O_EXCL), adding O_NOFOLLOW and O_CLOEXEC.
// A symbolic link as the last component, a FIFO or a device is refused, never followed, blocked on or written.
// Returns the descriptor, or -1 with the reason in problem.
int OpenForWriting(const std::filesystem::path& path, int flags, std::string& problem, mode_t mode = 0644);

// Writes all of data to fd, retrying short writes and interruptions; on failure returns the errno text.
// written, when given, receives how many bytes reached the file, so that a caller can resume after them.
std::optional<std::string> WriteAll(int fd, std::string_view data, std::size_t* written = nullptr);

// Creates or truncates path through OpenForWriting and writes data; on failure returns why.
std::optional<std::string> WriteWholeFile(const std::filesystem::path& path, std::string_view data);

}  // namespace rw
