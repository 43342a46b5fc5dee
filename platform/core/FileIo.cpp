// Bounded reads and link-safe writes of whole files, and excerpts of outside text.
#include "platform/core/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/Log.h"

namespace rw {
namespace {

constexpr const char* kNotRegular = "it is not a regular file";
constexpr const char* kLink = "it is a symbolic link, which is not followed";

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Closes the descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, so that an error of the last write-back is seen.
  int Close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string Size(std::size_t bytes) {
  if (bytes % (1u << 20) == 0) return Format("{} MiB", bytes >> 20);
  return Format("{} bytes", bytes);
}

}  // namespace

FileText ReadInputFile(const std::filesystem::path& file, std::size_t maxBytes) {
  FileText out;
  // Non-blocking, so that opening a FIFO returns at once; the type is checked on what was opened, not on the name.
  Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    out.problem = "cannot be read: " + ErrnoText(errno);
    return out;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    out.problem = "cannot be read: " + ErrnoText(errno);
    return out;
  }
  if (!S_ISREG(info.st_mode)) {
    out.problem = S_ISDIR(info.st_mode) ? "is a directory, not a file" : "is not a regular file";
    return out;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    out.problem = "is larger than " + Size(maxBytes);
    return out;
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  // Read to the end, but never past the limit, whatever the size said (a file that grows while it is read).
  out.text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t have = 0;
  char chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.text.clear();
      out.problem = "cannot be read: " + ErrnoText(errno);
      return out;
    }
    if (n == 0) break;
    if (have + static_cast<std::size_t>(n) > maxBytes) {
      out.text.clear();
      out.problem = "is larger than " + Size(maxBytes);
      return out;
    }
    if (out.text.size() < have + static_cast<std::size_t>(n)) out.text.resize(have + static_cast<std::size_t>(n));
    std::memcpy(out.text.data() + have, chunk, static_cast<std::size_t>(n));
    have += static_cast<std::size_t>(n);
  }
  out.text.resize(have);
  return out;
}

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

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < maxBytes; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'' && c != '"') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  if (text.size() > maxBytes) out += "...";
  return out;
}

std::string PointerToken(std::string_view key) {
  std::string token;
  for (char c : Excerpt(key)) {
    if (c == '~') {
      token += "~0";
    } else if (c == '/') {
      token += "~1";
    } else {
      token += c;
    }
  }
  return token;
}

}  // namespace rw
