// Opening and writing the files the game writes, refusing links and special files.
#include "platform/core/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rw {
namespace {

constexpr const char* kNotRegular = "it is not a regular file";
constexpr const char* kLink = "it is a symbolic link, which is not followed";

}  // namespace

int OpenForWriting(const std::filesystem::path& path, int flags, std::string& problem, mode_t mode) {
  struct stat info {};
  // Looked at first so that a device is never opened at all; the checks after the open close the race.
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    problem = S_ISLNK(info.st_mode) ? kLink : S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : kNotRegular;
    return -1;
  }
  // O_NONBLOCK keeps a FIFO put in the file's place from holding the game until someone reads it.
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) {
    problem = errno == ELOOP ? kLink : errno == ENXIO ? kNotRegular : std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = kNotRegular;
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> WriteAll(int fd, std::string_view data, std::size_t* written) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written != nullptr) *written = done;
      return n < 0 ? std::strerror(errno) : "no progress writing";
    }
    done += static_cast<std::size_t>(n);
  }
  if (written != nullptr) *written = done;
  return std::nullopt;
}

std::optional<std::string> WriteWholeFile(const std::filesystem::path& path, std::string_view data) {
  std::string problem;
  const int fd = OpenForWriting(path, O_WRONLY | O_CREAT | O_TRUNC, problem);
  if (fd < 0) return problem;
  std::optional<std::string> failure = WriteAll(fd, data);
  if (::close(fd) != 0 && !failure) failure = std::strerror(errno);
  return failure;
}

}  // namespace rw
