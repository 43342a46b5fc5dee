// JSON text to values, with places for every error.
#include "platform/core/JsonText.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/Log.h"

namespace rw {
namespace {

// A tree builder on the library's public event interface, which remembers where the parser was when it gave up:
// its out-of-range errors (a number too large for a double) carry no place of their own.
// It also refuses values nested deeper than any content needs, since copying, printing and freeing a value walk
// it recursively: a file of 100,000 brackets would otherwise end the game on its stack.
template <class J>
class PlacedBuilder final : public nlohmann::json_sax<J> {
  using String = typename J::string_t;

 public:
  PlacedBuilder(J& root, std::string_view text, const JsonSkip* skip = nullptr)
      : root_(root), text_(text), skip_(skip) {}

  bool start_object(std::size_t /*elements*/) override {
    if (!Deeper()) return false;
    if (!skipping_) open_.push_back(Place(J::object()));
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t /*elements*/) override {
    if (!Deeper()) return false;
    if (!skipping_) open_.push_back(Place(J::array()));
    return true;
  }
  bool end_array() override { return End(); }
  bool key(String& k) override {
    if (skipping_) return true;
    if (skip_ != nullptr && depth_ == skip_->depth && k == skip_->key) {
      skipping_ = true;
      return true;
    }
    // As the library's own builder does, a key given twice keeps its last value, in the place of its first.
    member_ = &(*open_.back())[k];
    return true;
  }
  bool null() override { return Value(nullptr); }
  bool boolean(bool v) override { return Value(v); }
  bool number_integer(typename J::number_integer_t v) override { return Value(v); }
  bool number_unsigned(typename J::number_unsigned_t v) override { return Value(v); }
  bool number_float(typename J::number_float_t v, const String& /*text*/) override { return Value(v); }
  bool string(String& v) override { return Value(v); }
  bool binary(typename J::binary_t& v) override { return Value(v); }

  bool parse_error(std::size_t position, const std::string& /*token*/, const typename J::exception& ex) override {
    if (error.empty()) {
      errorAt = position;
      error = ex.what();
    }
    return false;
  }

  std::size_t errorAt = 0;
  std::string error;

 private:
  // Puts a value where the parser is: the root, the end of the open array, or the member the last key named.
  J* Place(J value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    J& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  template <class V>
  bool Value(V&& v) {
    if (!Skipped()) Place(J(std::forward<V>(v)));
    return true;
  }

  bool End() {
    --depth_;
    if (!Skipped()) open_.pop_back();
    return true;
  }

  // The parser says where it is only when it fails, so the place of the bracket too many is found in the text.
  bool Deeper() {
    if (++depth_ <= kMaxJsonDepth) return true;
    int open = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const char c = text_[i];
      if (inString) {
        if (c == '\\') ++i;
        if (c == '"') inString = false;
        continue;
      }
      if (c == '"') inString = true;
      if ((c == '[' || c == '{') && ++open > kMaxJsonDepth) {
        errorAt = i + 1;
        break;
      }
      if (c == ']' || c == '}') --open;
    }
    error = Format("values nest more than {} deep", kMaxJsonDepth);
    return false;
  }

  // True for an event inside the value being left out; the value's own end (back at the key's depth) ends it.
  bool Skipped() {
    if (!skipping_) return false;
    if (depth_ == skip_->depth) skipping_ = false;
    return true;
  }

  J& root_;
  // The arrays and objects not yet closed, innermost last; children go into the last, so no pointer here moves.
  std::vector<J*> open_;
  J* member_ = nullptr;
  std::string_view text_;
  const JsonSkip* skip_;
  int depth_ = 0;
  bool skipping_ = false;
};

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." as "syntax error ...".
std::string Plain(std::string what) {
  if (const auto bracket = what.find("] "); what.starts_with("[json.exception") && bracket != std::string::npos) {
    what = what.substr(bracket + 2);
  }
  if (const auto at = what.find(": syntax error"); what.starts_with("parse error") && at != std::string::npos) {
    what = what.substr(at + 2);
  }
  return what;
}

}  // namespace

JsonTextError::JsonTextError(const std::string& fileName, size_t atLine, size_t atColumn, std::string what)
    : ContentError(Format("{}:{}:{}: {}", fileName, atLine, atColumn, what)),
      line(atLine),
      column(atColumn),
      problem(std::move(what)) {}

std::pair<size_t, size_t> LineAndColumnAt(std::string_view text, size_t byte) {
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

namespace {

template <class J>
J ParseText(std::string_view text, const std::string& fileName, const JsonSkip* skip = nullptr) {
  J root;
  PlacedBuilder<J> builder(root, text, skip);
  bool parsed = false;
  try {
    parsed = J::sax_parse(text, &builder, J::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true);
  } catch (const typename J::exception& e) {
    // Errors the builder does not see (the input adapter's own) get the start of the file as their place.
    builder.error = e.what();
  }
  if (parsed && builder.error.empty()) return root;
  const auto [line, column] = LineAndColumnAt(text, builder.errorAt);
  throw JsonTextError(fileName, line, column, Plain(builder.error));
}

std::string Scalar(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// The brackets of an array or object with its entries, keys first: `first` before the first entry, `between` before
// each other one; `entry` writes a value and may give up, returning false.
template <class Entry>
bool Entries(const OrderedJson& value, std::string& out, std::string_view first, std::string_view between,
             Entry&& entry) {
  const bool isArray = value.is_array();
  out += isArray ? '[' : '{';
  bool atFirst = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    out += atFirst ? first : between;
    atFirst = false;
    if (!isArray) out += Scalar(OrderedJson(it.key())) + ": ";
    if (!entry(*it)) return false;
  }
  out += isArray ? ']' : '}';
  return true;
}

// The value on one line, as people write it ("[0, 1, 0]", {"key": value}); gives up, returning false, as soon as
// the line grows past `limit`, so that a large value costs no more than a short one to try.
bool OneLine(const OrderedJson& value, std::size_t limit, std::string& out) {
  if (!value.is_array() && !value.is_object()) {
    out += Scalar(value);
    return out.size() <= limit;
  }
  return Entries(value, out, "", ", ", [&](const OrderedJson& v) { return OneLine(v, limit, out); }) &&
         out.size() <= limit;
}

void Layout(const OrderedJson& value, std::size_t width, std::size_t depth, std::string& out) {
  std::string line;
  if (OneLine(value, width > depth ? width - depth : 0, line) || value.empty() ||
      (!value.is_array() && !value.is_object())) {
    out += line;
    return;
  }
  const std::string indent = "\n" + std::string(depth + 1, ' ');
  Entries(value, out, indent, "," + indent, [&](const OrderedJson& v) {
    Layout(v, width, depth + 1, out);
    return true;
  });
}

}  // namespace

Json ParseJsonText(std::string_view text, const std::string& fileName) { return ParseText<Json>(text, fileName); }

Json ParseJsonTextSkipping(std::string_view text, const std::string& fileName, const JsonSkip& skip) {
  return ParseText<Json>(text, fileName, &skip);
}

OrderedJson ParseOrderedJsonText(std::string_view text, const std::string& fileName) {
  return ParseText<OrderedJson>(text, fileName);
}

std::optional<Json> TryParseJsonText(std::string_view text, const std::string& fileName,
                                     std::vector<std::string>& problems) {
  try {
    return ParseText<Json>(text, fileName);
  } catch (const ContentError& e) {
    problems.push_back(e.what());
    return std::nullopt;
  }
}

std::string LayoutJsonText(const OrderedJson& value, std::size_t width) {
  std::string out;
  Layout(value, width, 0, out);
  out += '\n';
  return out;
}

}  // namespace rw
