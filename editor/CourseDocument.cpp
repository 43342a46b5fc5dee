// The level file's shape, read into a course and written back.
#include "editor/CourseDocument.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace {

const char* const kCountdownPrefab = "prefabs/pieces/Countdown.json";

[[noreturn]] void Fail(const std::string& fileName, const std::string& what) {
  throw rw::ContentError(fileName + ": " + what);
}

// Whole numbers written as such: a file that said 0 should not come back saying 0.0.
OrderedJson Number(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return static_cast<std::int64_t>(v);
  return v;
}

OrderedJson WriteVec(const CourseVec& v) { return OrderedJson::array({Number(v.x), Number(v.y), Number(v.z)}); }

// The countdown becomes a setting only when the entry is nothing but the countdown; any more and it is a piece.
std::optional<double> CountdownOf(const OrderedJson& entry) {
  if (entry.size() != 2 || !entry.contains("prefab") || entry["prefab"] != kCountdownPrefab || !entry.contains("set"))
    return std::nullopt;
  const OrderedJson& set = entry["set"];
  if (!set.is_object() || set.size() != 1 || !set.contains("TimerGame")) return std::nullopt;
  const OrderedJson& timer = set["TimerGame"];
  if (!timer.is_object() || timer.size() != 1 || !timer.contains("currentTimeLeft") ||
      !timer["currentTimeLeft"].is_number())
    return std::nullopt;
  return timer["currentTimeLeft"].get<double>();
}

// A piece is what the editor can move and change: a prefab with a name, a transform and overrides, nothing else.
std::optional<PlacedPiece> PieceOf(const OrderedJson& entry) {
  if (!entry.is_object() || !entry.contains("prefab") || !entry["prefab"].is_string()) return std::nullopt;
  PlacedPiece piece;
  for (const auto& item : entry.items()) {
    // Named apart from the loop: a lambda may not capture a structured binding on every compiler we build with.
    const std::string& key = item.key();
    const OrderedJson& value = item.value();
    auto vec = [&value](CourseVec& into) {
      if (!value.is_array() || value.size() != 3) return false;
      for (int i = 0; i < 3; ++i) {
        if (!value[i].is_number()) return false;
        into[i] = value[i].get<double>();
      }
      return true;
    };
    if (key == "prefab") {
      piece.prefab = value.get<std::string>();
    } else if (key == "name" && value.is_string() && !value.get<std::string>().empty()) {
      piece.name = value.get<std::string>();
    } else if (key == "position" && vec(piece.position)) {
      piece.wrotePosition = true;
    } else if (key == "rotation" && vec(piece.rotation)) {
      piece.wroteRotation = true;
    } else if (key == "scale" && vec(piece.scale)) {
      piece.wroteScale = true;
    } else if (key == "set" && value.is_object()) {
      piece.set = value;
    } else {
      return std::nullopt;
    }
  }
  return piece;
}

OrderedJson EntryOf(const PlacedPiece& piece) {
  if (piece.kept) return *piece.kept;
  OrderedJson entry = OrderedJson::object();
  entry["prefab"] = piece.prefab;
  if (!piece.name.empty()) entry["name"] = piece.name;
  if (piece.wrotePosition || piece.position != CourseVec(0, 0, 0)) entry["position"] = WriteVec(piece.position);
  if (piece.wroteRotation || piece.rotation != CourseVec(0, 0, 0)) entry["rotation"] = WriteVec(piece.rotation);
  if (piece.wroteScale || piece.scale != CourseVec(1, 1, 1)) entry["scale"] = WriteVec(piece.scale);
  if (!piece.set.empty()) entry["set"] = piece.set;
  return entry;
}

// The comments between the entries of the root's children, by the index of the entry they stand before (one past
// the last for those after it). JSON's parser drops comments, so they are found by walking the text alongside it:
// strings, comments and brackets are all that matter to where a comment stands.
std::vector<std::string> ChildComments(std::string_view text) {
  struct Frame {
    char kind;
    std::string key;  // under which it was opened, in an object
    int index;        // at which it was opened, in an array
    std::string pendingKey;
    int count = 0;
    bool expectingValue = true;
  };
  std::vector<Frame> stack;
  std::vector<std::string> comments;
  std::string pending;
  auto inChildren = [&] {
    return stack.size() == 4 && stack[1].key == "objects" && stack[2].index == 0 && stack[3].key == "children" &&
           stack[3].kind == '[';
  };
  auto valueStarts = [&] {
    if (stack.empty() || stack.back().kind != '[' || !stack.back().expectingValue) return;
    if (inChildren()) {
      comments.resize(static_cast<size_t>(stack.back().count) + 1);
      comments[static_cast<size_t>(stack.back().count)] = std::move(pending);
      pending.clear();
    }
    stack.back().count++;
    stack.back().expectingValue = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
      size_t end = text[i + 1] == '/' ? text.find('\n', i) : text.find("*/", i + 2);
      end = end == std::string_view::npos ? text.size() : end + (text[i + 1] == '/' ? 0 : 2);
      if (inChildren()) pending += std::string(text.substr(i, end - i)) + "\n";
      i = end;
      continue;
    }
    if (c == '"') {
      size_t start = i + 1;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      valueStarts();
      if (!stack.empty() && stack.back().kind == '{' && stack.back().expectingValue)
        stack.back().pendingKey = std::string(text.substr(start, i - start));
      continue;
    }
    switch (c) {
      case '{':
      case '[': {
        valueStarts();
        Frame frame{c, "", -1, "", 0, true};
        if (!stack.empty()) {
          if (stack.back().kind == '{') frame.key = stack.back().pendingKey;
          else frame.index = stack.back().count - 1;
        }
        stack.push_back(frame);
        break;
      }
      case '}':
      case ']':
        if (inChildren() && !pending.empty()) {
          comments.resize(static_cast<size_t>(stack.back().count) + 1);
          comments.back() = std::move(pending);
          pending.clear();
        }
        if (!stack.empty()) stack.pop_back();
        break;
      case ',':
        if (!stack.empty()) stack.back().expectingValue = true;
        break;
      case ':':
        if (!stack.empty()) stack.back().expectingValue = false;
        break;
      case ' ':
      case '\t':
      case '\r':
      case '\n':
        break;
      default:
        valueStarts();
        break;
    }
  }
  return comments;
}

// Each line of a comment indented to stand with the entries.
std::string Indented(const std::string& comment, const std::string& indent) {
  std::string out;
  size_t at = 0;
  while (at < comment.size()) {
    size_t end = comment.find('\n', at);
    if (end == std::string::npos) end = comment.size();
    out += indent + comment.substr(at, end - at);
    at = end + 1;
  }
  return out;
}

}  // namespace

CourseDocument CourseDocument::FromText(std::string_view text, const std::string& fileName) {
  // The comments are kept by reading lines, and the JSON reader also ends a comment at a NUL or a lone carriage
  // return: such a file would be written back as text that reads otherwise. A level file has neither.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') Fail(fileName, rw::Format("byte {}: a NUL byte, in what should be text", i));
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
      Fail(fileName, rw::Format("byte {}: a carriage return without a line feed", i));
    }
  }
  CourseDocument doc;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && line.substr(first, 2) != "//") break;
    if (first != std::string_view::npos) doc.header_ += std::string(line.substr(first)) + "\n";
    if (end == std::string_view::npos) break;
    at = end + 1;
  }

  OrderedJson file = rw::ParseOrderedJsonText(text, fileName);
  if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array() || file["objects"].empty())
    Fail(fileName, "expected {\"objects\": [the level's root, ...]}");
  OrderedJson& root = file["objects"][0];
  if (!root.is_object()) Fail(fileName, "/objects/0: expected the level's root object");
  for (auto& [key, value] : file.items()) {
    if (key != "objects") doc.fileRest_[key] = value;
  }
  for (size_t i = 1; i < file["objects"].size(); ++i) doc.otherObjects_.push_back(file["objects"][i]);

  for (auto& [key, value] : root.items()) {
    if (key == "name" && value.is_string()) {
      doc.settings.name = value.get<std::string>();
    } else if (key == "components" && value.is_array()) {
      bool sawLevelRoot = false;
      for (const OrderedJson& component : value) {
        std::string type = component.is_object() && component.contains("type") && component["type"].is_string()
                               ? component["type"].get<std::string>()
                               : "";
        if (type == "LevelRoot" && !sawLevelRoot) {
          for (const auto& [field, v] : component.items()) {
            if (field == "type") continue;
            if (field == "medalTimes" && v.is_array()) {
              for (const OrderedJson& t : v) {
                if (!t.is_number()) Fail(fileName, "/objects/0: LevelRoot's medalTimes: expected numbers");
                doc.settings.medalTimes.push_back(t.get<double>());
              }
            } else {
              doc.levelRootRest_[field] = v;
            }
          }
          sawLevelRoot = true;
          doc.components_.push_back({{"type", type}});
        } else if (type == "RenderSettings" && doc.settings.theme.is_null()) {
          doc.settings.theme = component;
          doc.settings.theme.erase("type");
          doc.components_.push_back({{"type", type}});
        } else {
          doc.components_.push_back(component);
        }
      }
    } else if (key == "children" && value.is_array()) {
      std::vector<std::string> comments = ChildComments(text);
      comments.resize(value.size() + 1);
      doc.trailingComment_ = comments[value.size()];
      for (size_t i = 0; i < value.size(); ++i) {
        const OrderedJson& entry = value[i];
        if (i == 0 && !doc.settings.countdown) {
          if (std::optional<double> countdown = CountdownOf(entry)) {
            doc.settings.countdown = countdown;
            doc.countdownComment_ = comments[i];
            continue;
          }
        }
        std::optional<PlacedPiece> piece = PieceOf(entry);
        if (!piece) {
          piece.emplace();
          piece->kept = entry;
        }
        piece->id = doc.NextId();
        piece->comment = comments[i];
        doc.entries.push_back(std::move(*piece));
      }
    } else {
      doc.rootRest_[key] = value;
    }
  }
  return doc;
}

std::string CourseDocument::ToText() const {
  OrderedJson root = OrderedJson::object();
  root["name"] = settings.name;
  OrderedJson components = OrderedJson::array();
  // Only a bare {"type": ...} stands for the settings kept apart; looked up with find, since a const lookup of a key
  // that is not there (or of a component that is not an object) is no lookup at all.
  const auto bare = [](const OrderedJson& component, const char* type) {
    if (!component.is_object() || component.size() != 1) return false;
    const auto it = component.find("type");
    return it != component.end() && *it == type;
  };
  for (const OrderedJson& component : components_) {
    if (bare(component, "LevelRoot")) {
      OrderedJson levelRoot = {{"type", "LevelRoot"}};
      OrderedJson times = OrderedJson::array();
      for (double t : settings.medalTimes) times.push_back(Number(t));
      if (!settings.medalTimes.empty()) levelRoot["medalTimes"] = times;
      for (const auto& [field, v] : levelRootRest_.items()) levelRoot[field] = v;
      components.push_back(levelRoot);
    } else if (bare(component, "RenderSettings")) {
      if (settings.theme.is_null()) continue;
      OrderedJson theme = {{"type", "RenderSettings"}};
      for (const auto& [field, v] : settings.theme.items()) theme[field] = v;
      components.push_back(theme);
    } else {
      components.push_back(component);
    }
  }
  root["components"] = components;
  // The children are laid out here, between their comments, and put in where the placeholder is laid out; each
  // laid out as the file's layout would at their depth (four: file, objects, root, children).
  const std::string kChildren = "\x01children\x01";
  const size_t kDepth = 4;
  const size_t kWidth = 120;
  const std::string indent = "\n" + std::string(kDepth, ' ');
  std::string children;
  auto child = [&](const OrderedJson& entry, const std::string& comment) {
    children += children.empty() ? "[" : ",";
    if (!comment.empty()) children += Indented(comment, indent);
    std::string laid = rw::LayoutJsonText(entry, kWidth - kDepth);
    laid.pop_back();
    children += indent;
    for (char c : laid) children += c == '\n' ? indent : std::string(1, c);
  };
  if (settings.countdown) {
    OrderedJson timer = {{"currentTimeLeft", Number(*settings.countdown)}};
    child({{"prefab", kCountdownPrefab}, {"set", {{"TimerGame", timer}}}}, countdownComment_);
  }
  for (const PlacedPiece& piece : entries) child(EntryOf(piece), piece.comment);
  if (children.empty()) children = "[";
  if (!trailingComment_.empty()) children += Indented(trailingComment_, indent) + indent;
  children += "]";
  root["children"] = kChildren;
  for (const auto& [key, v] : rootRest_.items()) root[key] = v;

  OrderedJson file = OrderedJson::object();
  file["objects"] = OrderedJson::array({root});
  for (const OrderedJson& other : otherObjects_) file["objects"].push_back(other);
  for (const auto& [key, v] : fileRest_.items()) file[key] = v;
  std::string laid = rw::LayoutJsonText(file);
  laid.replace(laid.find(OrderedJson(kChildren).dump()), OrderedJson(kChildren).dump().size(), children);
  return header_ + laid;
}

PlacedPiece* CourseDocument::Find(PieceId id) {
  for (PlacedPiece& piece : entries) {
    if (piece.id == id) return &piece;
  }
  return nullptr;
}

const PlacedPiece* CourseDocument::Find(PieceId id) const { return const_cast<CourseDocument*>(this)->Find(id); }

std::optional<size_t> CourseDocument::IndexOf(PieceId id) const {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].id == id) return i;
  }
  return std::nullopt;
}

bool CourseDocument::HasName(std::string_view name) const {
  for (const PlacedPiece& piece : entries) {
    if (piece.kept ? piece.kept->is_object() && piece.kept->value("name", OrderedJson()) == std::string(name)
                   : piece.name == name)
      return true;
  }
  return false;
}

std::string CourseDocument::UniqueName(std::string_view base) const {
  if (!base.empty() && !HasName(base)) return std::string(base);
  std::string stem(base.substr(0, base.find_last_not_of("0123456789") + 1));
  if (stem.empty()) stem = "Piece";
  for (int n = 2;; ++n) {
    std::string name = stem + std::to_string(n);
    if (!HasName(name)) return name;
  }
}

bool CourseDocument::SameContent(const CourseDocument& other) const {
  auto parse = [](const std::string& text) { return rw::ParseJsonText(text, "document"); };
  return parse(ToText()) == parse(other.ToText());
}

std::string PiecePrefabPath(std::string_view pieceName) {
  return "prefabs/pieces/" + std::string(pieceName) + ".json";
}
