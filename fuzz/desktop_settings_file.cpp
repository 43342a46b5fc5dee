// Fuzzes the desktop settings file reader: any bytes are read without a crash, every problem and warning stays on
// one line, every value it keeps is in range, and what it keeps is written back and read again the same, cleanly,
// and written again to the same text: what the game writes, its next start reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/DesktopSettings.h"

namespace {
bool OneLine(const std::string& s) { return s.find('\n') == std::string::npos; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedDesktopSettings parsed = ParseDesktopSettings(text, "options.json");
  for (const std::string& problem : parsed.problems) {
    if (!OneLine(problem)) std::abort();
  }
  for (const std::string& warning : parsed.warnings) {
    if (!OneLine(warning)) std::abort();
  }
  const DesktopSettings& s = parsed.settings;
  if (s.musicVolume < 0 || s.musicVolume > 100 || s.soundVolume < 0 || s.soundVolume > 100 ||
      s.interfaceScale < kSmallestInterfaceScale || s.interfaceScale > kLargestInterfaceScale) {
    std::abort();
  }
  const std::string written = SerialiseDesktopSettings(s);
  const ParsedDesktopSettings again = ParseDesktopSettings(written, "options.json");
  if (!again.problems.empty() || !again.warnings.empty() || !(again.settings == s)) std::abort();
  if (SerialiseDesktopSettings(again.settings) != written) std::abort();
  return 0;
}
