// Reading the files the game is given (content, settings, scripts, fonts, pictures) and writing the ones it keeps
// (saves, logs, dumps, screenshots), safely: only regular files of a sane size are read, nothing blocks on a FIFO
// or a device, and a write never follows a symbolic link planted where the file should be.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

// Content, settings and scripts are small; anything larger is a mistake or an attack.
inline constexpr std::size_t kMaxInputFileBytes = 16u << 20;

struct FileText {
  std::string text;
  // Why it could not be read ("cannot be read: No such file or directory", "is not a regular file", "is larger
  // than 16 MiB"), empty when it was.
  std::string problem;
  explicit operator bool() const { return problem.empty(); }
};

FileText ReadInputFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxInputFileBytes);

// Opens path with flags (O_WRONLY and any of O_CREAT, O_TRUNC, O_APPEND, O_EXCL), adding O_NOFOLLOW and O_CLOEXEC.
// A symbolic link as the last component, a FIFO or a device is refused, never followed, blocked on or written.
// Returns the descriptor, or -1 with the reason in problem.
int OpenForWriting(const std::filesystem::path& path, int flags, std::string& problem, mode_t mode = 0644);

// Writes all of data to fd, retrying short writes and interruptions; on failure returns the errno text.
// written, when given, receives how many bytes reached the file, so that a caller can resume after them.
std::optional<std::string> WriteAll(int fd, std::string_view data, std::size_t* written = nullptr);

// Creates or truncates path through OpenForWriting and writes data; on failure returns why (a full disk, a
// file-size limit, a link in its place...).
std::optional<std::string> WriteWholeFile(const std::filesystem::path& path, std::string_view data);

// Outside text as it may appear inside one line of a message: bytes outside printable ASCII, quotes and
// backslashes as \xNN, and cut to maxBytes with "..." so a name of any size reads as a name.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 64);
// A key as a JSON pointer token ("~" and "/" escaped) for a problem's place, shortened as Excerpt shortens it.
std::string PointerToken(std::string_view key);

}  // namespace rw
