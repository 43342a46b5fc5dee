// Bounded reads and symlink-safe writes of whole files, and excerpts of outside text.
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

std::optional<std::string> WriteOutputFile(const std::filesystem::path& file, std::string_view text) {
  Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    if (errno == ELOOP) return "it is a symbolic link, which is not followed";
    return ErrnoText(errno);
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoText(errno);
    done += static_cast<std::size_t>(n);
  }
  if (fd.Close() != 0) return ErrnoText(errno);
  return std::nullopt;
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    if (out.size() >= maxBytes) {
      out += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"' || c == '\'') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace rw
