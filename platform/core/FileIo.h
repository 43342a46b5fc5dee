// Reading the files the game is given (content, settings, scripts, fonts) and writing the ones it is asked for
// (dumps), safely: only regular files of a sane size are read, nothing blocks on a FIFO or a device, and a write
// never follows a symbolic link planted where the file should be.
#pragma once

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

// Writes the whole text to the file (made or truncated, mode 0644 before the umask), refusing to follow a symbolic
// link in its place; returns why it failed (a full disk, a file-size limit...), or nothing.
std::optional<std::string> WriteOutputFile(const std::filesystem::path& file, std::string_view text);

// Outside text as it may appear inside one line of a message: control bytes, quotes and backslashes escaped, and
// cut to about maxBytes with "..." so a name of any size reads as a name.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 64);

}  // namespace rw
