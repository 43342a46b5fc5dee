// Reading and writing the text of the preferences file.
#include "platform/services/PrefsFile.h"

#include <charconv>
#include <climits>
#include <optional>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/services/FileOps.h"

namespace rw {
namespace {

// Turns preferences text into values and back without giving up on bad input: a line that fails a
// check is recorded with its number, and reading goes on. The parser and the writer share one key
// check, so a key the writer lets through is one the parser accepts. Line numbers start at 1 and
// count blank lines.
constexpr std::size_t kMaxKeyBytes = 128;

std::optional<int> ParseValue(std::string_view text, std::string& why) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "12x" stops at the x and is refused, as are "+5" and " 5",
  // since from_chars takes neither a plus sign nor leading spaces.
  if (text.empty() || ec == std::errc::invalid_argument || stop != end) {
    why = Format("value '{}' is not a whole number", Excerpt(text, 40));
    return std::nullopt;
  }
  // Reading into a long long lets 2147483648 parse and then fail the int range; a number too long
  // even for that arrives as result_out_of_range.
  if (ec == std::errc::result_out_of_range || value < INT_MIN || value > INT_MAX) {
    why = Format("value {} is out of the 32-bit range", Excerpt(text, 40));
    return std::nullopt;
  }
  return static_cast<int>(value);
}

bool IsPrintableLine(std::string_view line) {
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    // Refuses tabs and DEL too, and the bytes of any UTF-8 letter outside ASCII.
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

}  // namespace

bool IsStorablePrefsKey(std::string_view key) {
  return !key.empty() && key.size() <= kMaxKeyBytes && key.find('=') == std::string_view::npos &&
         IsPrintableLine(key);
}

ParsedPrefs ParsePrefsText(std::string_view text) {
  ParsedPrefs out;
  std::map<std::string, int, std::less<>> firstLine;
  if (text.empty()) {
    out.problems.push_back({1, "the file is empty (no header)"});
    return out;
  }
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    // A last line without its newline may be cut short: "Coins=12" could be the start of
    // "Coins=1250", so its value is not used.
    if (newline == std::string_view::npos) {
      out.problems.push_back({lineNo, Format("truncated line '{}' (no end of line)", Excerpt(line, 60))});
      break;
    }
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (lineNo == 1 && line == kPrefsHeader) continue;
    if (lineNo == 1) {
      out.problems.push_back({1, Format("expected the header '{}', found '{}'", kPrefsHeader, Excerpt(line, 60))});
    }
    if (line.empty()) continue;
    if (!IsPrintableLine(line)) {
      out.problems.push_back({lineNo, Format("unreadable bytes in '{}'", Excerpt(line, 60))});
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      if (lineNo != 1) out.problems.push_back({lineNo, Format("unknown line '{}'", Excerpt(line, 60))});
      continue;
    }
    const std::string_view key = line.substr(0, eq);
    std::string why;
    const std::optional<int> value = ParseValue(line.substr(eq + 1), why);
    // With a good value only the length can fail: the line is printable, and the key is not empty
    // and ends before the first '='.
    if (!value || !IsStorablePrefsKey(key)) {
      out.problems.push_back({lineNo, value ? Format("key '{}' is too long", Excerpt(key, 40))
                                            : Format("key '{}': {}", Excerpt(key, 60), why)});
      continue;
    }
    if (const auto it = firstLine.find(key); it != firstLine.end()) {
      out.problems.push_back({lineNo, Format("duplicate key '{}' (first on line {}); keeping the first",
                                             Excerpt(key, 60), it->second)});
      continue;
    }
    // Noted for accepted lines only, so after a bad "Coins=x" a later "Coins=5" still counts.
    firstLine.emplace(key, lineNo);
    out.values.emplace(key, *value);
  }
  return out;
}

std::string SerialisePrefs(const std::map<std::string, int>& values) {
  std::string text = std::string(kPrefsHeader) + "\n";
  for (const auto& [key, value] : values) {
    if (!IsStorablePrefsKey(key)) continue;
    text += key;
    text += '=';
    text += std::to_string(value);
    text += '\n';
  }
  return text;
}

}  // namespace rw
