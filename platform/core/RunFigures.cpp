// Frame-time percentiles and the process's memory, read from /proc on Linux.
#include "platform/core/RunFigures.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace rw {
namespace {

// Condenses a run into two lines of text, one on frame times and one on memory. Memory figures
// start as the kernel's status text, from which StatusKb picks one number at a time, and they
// count only when all three are found. RunFigures stores each frame in milliseconds but keeps just
// the maxima of its memory samples.
constexpr double kKbPerMb = 1024;

// A file that cannot be opened gives an empty text, in which StatusKb then finds nothing.
std::string ReadProcFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number of kB after "Name:" at the start of a line.
std::optional<double> StatusKb(std::string_view text, std::string_view name) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The colon must follow at once, so a longer name with the same beginning does not match. The
    // size test keeps that index inside the line.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':') continue;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    long long kb = 0;
    // from_chars skips no blanks, hence the trimming above, and it stops by itself before " kB".
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
    if (ec != std::errc() || ptr == line.data()) return std::nullopt;
    return static_cast<double>(kb);
  }
  return std::nullopt;
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Adding 0.5 before the cut rounds to the nearest index: four values at p 0.5 give 1.5 + 0.5 =
  // 2, the third value.
  const auto at = static_cast<size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

std::optional<MemoryFigures> ParseProcessStatus(std::string_view text) {
  const auto resident = StatusKb(text, "VmRSS");
  const auto peak = StatusKb(text, "VmHWM");
  const auto anonymous = StatusKb(text, "RssAnon");
  if (!resident || !peak || !anonymous) return std::nullopt;
  return MemoryFigures{*resident / kKbPerMb, *peak / kKbPerMb, *anonymous / kKbPerMb};
}

std::optional<MemoryFigures> ReadProcessMemory() { return ParseProcessStatus(ReadProcFile("/proc/self/status")); }

void RunFigures::SampleMemory() {
  const std::optional<MemoryFigures> now = ReadProcessMemory();
  // A failed reading leaves the earlier peaks as they are.
  if (!now) return;
  peak_.residentMb = std::max(peak_.residentMb, now->residentMb);
  peak_.peakResidentMb = std::max(peak_.peakResidentMb, now->peakResidentMb);
  peak_.anonymousMb = std::max(peak_.anonymousMb, now->anonymousMb);
}

std::string RunFigures::FramesLine() const {
  double totalMs = 0;
  for (const double ms : frameMs_) totalMs += ms;
  return "frames: " + std::to_string(frameMs_.size()) + " in " + Fixed(totalMs / 1000, 3) + " s, median " + Fixed(Percentile(frameMs_, 0.5), 3) +
         " ms, p99 " + Fixed(Percentile(frameMs_, 0.99), 3) + " ms";
}

std::string RunFigures::MemoryLine() {
  SampleMemory();
  return "memory: peak resident " + Fixed(peak_.peakResidentMb, 1) + " MB, peak anonymous " +
         Fixed(peak_.anonymousMb, 1) + " MB";
}

}  // namespace rw
