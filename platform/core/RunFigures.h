// Figures of a run for the benchmarks and the soak: frame-time percentiles, the process's memory as the kernel
// counts it (/proc/self/status).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// The value at fraction p (0..1) of the values sorted, at the nearest index (p 0.5 of an even count takes the
// upper middle); 0 when there are none.
double Percentile(std::vector<double> values, double p);

struct MemoryFigures {
  double residentMb = 0;      // VmRSS
  double peakResidentMb = 0;  // VmHWM: the kernel's own high-water mark
  double anonymousMb = 0;     // RssAnon: the heap and stacks, ours (and the driver's), without mapped libraries
};

// VmRSS, VmHWM and RssAnon from the text of a /proc/PID/status; none when one of them is missing.
std::optional<MemoryFigures> ParseProcessStatus(std::string_view text);
// This process's figures; none where /proc cannot tell them.
std::optional<MemoryFigures> ReadProcessMemory();

// A run's frame times and its memory, sampled now and then; the summary lines are what the benchmark script reads.
class RunFigures {
 public:
  void AddFrame(double seconds) { frameMs_.push_back(seconds * 1000); }
  // Keeps the highest anonymous memory seen (the kernel keeps no peak of it).
  void SampleMemory();
  // "frames: N in S s, median X ms, p99 Y ms" (S: the frames' own time, their sum)
  std::string FramesLine() const;
  // "memory: peak resident X MB, peak anonymous Y MB", sampled once more first.
  std::string MemoryLine();

 private:
  std::vector<double> frameMs_;
  MemoryFigures peak_;
};

}  // namespace rw
