// Parsing the text of a content or settings file (comments allowed) into JSON, with every problem the JSON
// library can find (bad syntax, a number no double can hold) named by the file, its line and its column.
#pragma once

#include <string>
#include <string_view>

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

// Throws JsonTextError.
Json ParseJsonText(std::string_view text, const std::string& fileName);

// Line and column (both from 1) of a byte offset into text.
std::pair<size_t, size_t> LineAndColumnAt(std::string_view text, size_t byte);

}  // namespace rw
