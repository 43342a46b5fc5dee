// The level file's shape, read into a course and written back.
#include "editor/CourseDocument.h"

#include <cmath>
#include <nlohmann/json.hpp>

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
  for (const auto& [key, value] : entry.items()) {
    auto vec = [&](CourseVec& into) {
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

}  // namespace

CourseDocument CourseDocument::FromText(std::string_view text, const std::string& fileName) {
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
      for (size_t i = 0; i < value.size(); ++i) {
        const OrderedJson& entry = value[i];
        if (i == 0 && !doc.settings.countdown) {
          if (std::optional<double> countdown = CountdownOf(entry)) {
            doc.settings.countdown = countdown;
            continue;
          }
        }
        std::optional<PlacedPiece> piece = PieceOf(entry);
        if (!piece) {
          piece.emplace();
          piece->kept = entry;
        }
        piece->id = doc.NextId();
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
  for (const OrderedJson& component : components_) {
    if (component.size() == 1 && component["type"] == "LevelRoot") {
      OrderedJson levelRoot = {{"type", "LevelRoot"}};
      OrderedJson times = OrderedJson::array();
      for (double t : settings.medalTimes) times.push_back(Number(t));
      if (!settings.medalTimes.empty()) levelRoot["medalTimes"] = times;
      for (const auto& [field, v] : levelRootRest_.items()) levelRoot[field] = v;
      components.push_back(levelRoot);
    } else if (component.size() == 1 && component["type"] == "RenderSettings") {
      if (settings.theme.is_null()) continue;
      OrderedJson theme = {{"type", "RenderSettings"}};
      for (const auto& [field, v] : settings.theme.items()) theme[field] = v;
      components.push_back(theme);
    } else {
      components.push_back(component);
    }
  }
  root["components"] = components;
  OrderedJson children = OrderedJson::array();
  if (settings.countdown) {
    OrderedJson timer = {{"currentTimeLeft", Number(*settings.countdown)}};
    children.push_back({{"prefab", kCountdownPrefab}, {"set", {{"TimerGame", timer}}}});
  }
  for (const PlacedPiece& piece : entries) children.push_back(EntryOf(piece));
  root["children"] = children;
  for (const auto& [key, v] : rootRest_.items()) root[key] = v;

  OrderedJson file = OrderedJson::object();
  file["objects"] = OrderedJson::array({root});
  for (const OrderedJson& other : otherObjects_) file["objects"].push_back(other);
  for (const auto& [key, v] : fileRest_.items()) file[key] = v;
  return header_ + rw::LayoutJsonText(file);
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
