// Fuzzes the preferences file parser: any bytes are read without a crash, every problem is one printable line,
// and what it keeps is written back and read again the same, without a problem.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/services/PrefsFile.h"

namespace {

// Outside bytes reach a problem only through Printable, so none can end the log line or leave ASCII.
bool IsOneLogLine(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rw::ParsedPrefs parsed = rw::ParsePrefsText(text);
  for (const auto& [key, value] : parsed.values) {
    if (!rw::IsStorablePrefsKey(key)) std::abort();
  }
  for (const rw::PrefsProblem& problem : parsed.problems) {
    if (problem.line < 1 || !IsOneLogLine(problem.what)) std::abort();
  }
  const rw::ParsedPrefs again = rw::ParsePrefsText(rw::SerialisePrefs(parsed.values));
  if (!again.problems.empty() || again.values != parsed.values) std::abort();
  return 0;
}
