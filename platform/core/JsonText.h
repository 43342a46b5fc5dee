// Parsing the text of a content or settings file (comments allowed) into JSON, with every problem the JSON
// library can find (bad syntax, a number no double can hold) named by the file, its line and its column; and
// writing JSON back laid out as our content files are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Registry.h"

namespace rw {

// Far deeper than any content file needs (objects in children in objects...).
inline constexpr int kMaxJsonDepth = 256;

// A file that is not JSON: "file:line:column: what".
class JsonTextError : public ContentError {
 public:
  JsonTextError(const std::string& fileName, size_t line, size_t column, std::string problem);
  size_t line;
  size_t column;
  std::string problem;
};

// Keys in the order of the file, for tools that write a content file back.
using OrderedJson = nlohmann::ordered_json;

// Throws JsonTextError.
Json ParseJsonText(std::string_view text, const std::string& fileName);
OrderedJson ParseOrderedJsonText(std::string_view text, const std::string& fileName);
// The same, checked as strictly, but leaving out the values of `key` in the objects `depth` brackets deep (1 for the
// outermost object's keys): what only a file's top needs costs no tree for the rest.
struct JsonSkip {
  std::string key;
  int depth = 1;
};
Json ParseJsonTextSkipping(std::string_view text, const std::string& fileName, const JsonSkip& skip);
// For readers that gather their problems rather than throw: a text that is not JSON adds its "file:line:column:
// what" to `problems` and gives none.
std::optional<Json> TryParseJsonText(std::string_view text, const std::string& fileName,
                                     std::vector<std::string>& problems);

// A value as a content file holds it: what fits in `width` characters on one line, larger arrays and objects one
// entry a line, indented by one space a level; ends with a newline. Parsing the text gives the value back.
std::string LayoutJsonText(const OrderedJson& value, std::size_t width = 120);

// Line and column (both from 1) of a byte offset into text.
std::pair<size_t, size_t> LineAndColumnAt(std::string_view text, size_t byte);

}  // namespace rw
