// The text of the preferences file: a header line, then one "Key=value" line per integer, read leniently.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

constexpr const char* kPrefsHeader = "rollway-prefs 1";

struct PrefsProblem {
  int line = 0;
  std::string what;  // outside text in it is quoted through Printable
};

struct ParsedPrefs {
  std::map<std::string, int> values;
  std::vector<PrefsProblem> problems;
};

// Keys are one line of printable ASCII without '=' (at most 128 bytes), so the file stays easy to check.
bool IsStorablePrefsKey(std::string_view key);

// Reads what it can: every well-formed line counts, every other one becomes a problem with its line number.
// Touches no disk, so it can be fed anything.
ParsedPrefs ParsePrefsText(std::string_view text);

// The header and the storable keys in order; ParsePrefsText reads it back without a problem.
std::string SerialisePrefs(const std::map<std::string, int>& values);

}  // namespace rw
