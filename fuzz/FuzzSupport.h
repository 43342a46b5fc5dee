// What the fuzz targets share: a headless engine to build into, a scratch content directory, and the error types
// that count as a clean refusal rather than a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rw::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The one engine of a fuzzing process, headless, with only errors on stderr so a run is not slowed by the log.
inline Engine& QuietEngine() {
  static Engine* engine = [] {
    Log::SetStderrLevel(LogLevel::Error);
    EngineOptions options;
    options.headless = true;
    options.fixedDt = 1.0 / 60.0;
    options.seed = 1;
    return new Engine(options);  // lives for the process; a fuzzer never tears down
  }();
  return *engine;
}

// An input as files: the text before the first "#file NAME" line is the first file; each such line starts the
// next one under NAME, so one input can bring a scene and the prefabs and includes it names.
inline std::vector<std::pair<std::string, std::string>> SplitFiles(std::string_view text, std::string first) {
  std::vector<std::pair<std::string, std::string>> files{{std::move(first), std::string()}};
  constexpr std::string_view kMarker = "#file ";
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    if (line.starts_with(kMarker)) {
      files.emplace_back(std::string(line.substr(kMarker.size())), std::string());
    } else {
      files.back().second.append(line);
      files.back().second.push_back('\n');
    }
    at = end + 1;
  }
  return files;
}

}  // namespace rw::fuzz
