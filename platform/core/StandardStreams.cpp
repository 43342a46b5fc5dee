// Closed standard descriptors and broken pipes, dealt with at start-up.
#include "platform/core/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace rw {

void GuardStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0 || opened == fd) continue;
    ::dup2(opened, fd);
    ::close(opened);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace rw
