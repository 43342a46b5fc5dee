// The process's age from /proc/self/stat's start time against the boot-time clock.
#include "platform/core/ProcessClock.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace rw {
namespace {

// Field 22 of /proc/self/stat, in clock ticks since boot; the command name (field 2) may hold spaces and
// parentheses, so the fields are counted from its closing parenthesis.
double ProcessStartMilliseconds() {
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  constexpr int kFieldsAfterName = 20;  // fields 3 .. 22
  for (int i = 0; i < kFieldsAfterName; ++i) {
    if (!(fields >> field)) return -1;
  }
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (ticksPerSecond <= 0) return -1;
  return std::strtod(field.c_str(), nullptr) * 1000.0 / static_cast<double>(ticksPerSecond);
}

double BootClockMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Without /proc, the first call stands in for the start.
const double kStartMilliseconds = [] {
  const double start = ProcessStartMilliseconds();
  return start >= 0 ? start : BootClockMilliseconds();
}();

}  // namespace

double MillisecondsSinceProcessStart() { return std::max(0.0, BootClockMilliseconds() - kStartMilliseconds); }

}  // namespace rw
