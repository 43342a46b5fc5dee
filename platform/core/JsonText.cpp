// JSON text to values, with places for every error.
#include "platform/core/JsonText.h"

#include "platform/core/Log.h"

namespace rw {
namespace {

// The library's own tree builder, told to remember where it was when the parser gave up: its out-of-range errors
// (a number too large for a double) carry no place of their own.
// It also refuses values nested deeper than any content needs, since copying, printing and freeing a value walk
// it recursively: a file of 100,000 brackets would otherwise end the game on its stack.
template <class J>
class PlacedBuilder : public nlohmann::detail::json_sax_dom_parser<J> {
  using Base = nlohmann::detail::json_sax_dom_parser<J>;

 public:
  PlacedBuilder(J& root, std::string_view text, const JsonSkip* skip = nullptr)
      : Base(root, false), text_(text), skip_(skip) {}

  bool start_object(std::size_t elements) { return Deeper() && (skipping_ || Base::start_object(elements)); }
  bool end_object() {
    --depth_;
    return Skipped() || Base::end_object();
  }
  bool start_array(std::size_t elements) { return Deeper() && (skipping_ || Base::start_array(elements)); }
  bool end_array() {
    --depth_;
    return Skipped() || Base::end_array();
  }
  bool key(typename J::string_t& k) {
    if (skipping_) return true;
    if (skip_ != nullptr && depth_ == skip_->depth && k == skip_->key) {
      skipping_ = true;
      return true;
    }
    return Base::key(k);
  }
  bool null() { return Skipped() || Base::null(); }
  bool boolean(bool v) { return Skipped() || Base::boolean(v); }
  bool number_integer(typename J::number_integer_t v) { return Skipped() || Base::number_integer(v); }
  bool number_unsigned(typename J::number_unsigned_t v) { return Skipped() || Base::number_unsigned(v); }
  bool number_float(typename J::number_float_t v, const typename J::string_t& s) {
    return Skipped() || Base::number_float(v, s);
  }
  bool string(typename J::string_t& v) { return Skipped() || Base::string(v); }
  bool binary(typename J::binary_t& v) { return Skipped() || Base::binary(v); }

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& ex) {
    if (error.empty()) {
      errorAt = position;
      error = ex.what();
    }
    return false;
  }

  std::size_t errorAt = 0;
  std::string error;

 private:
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
