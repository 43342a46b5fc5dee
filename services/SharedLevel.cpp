// The shared-level file: written as the content files are laid out, read as a stranger's file, every problem named
// with the JSON place so the player who made it can find it.
#include "services/SharedLevel.h"

#include <array>
#include <cmath>

#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace {

// Kept by hand rather than read from content/prefabs/pieces, so the reader needs no content directory; the test
// that compares it with the folder makes a new piece fail until it is listed here.
constexpr std::array<std::string_view, 40> kPieces = {
    "BlockPuzzle", "BoostPad",  "BouncePad", "Brick",      "Checkpoint",      "Conveyor",   "Countdown",
    "Crate",       "Crystal",   "CurvedLane", "CurvedRail", "DeadTree",       "DeadZone",   "Earth",
    "Finish",      "Flipper",   "Gem",       "GlowRail",   "Gravestone",      "HalfPipe",   "Hurdle",
    "IceFloor",    "Lamp",      "Lava",      "Lifter",     "Mover",           "Pendulum",   "Pillar",
    "Pipe",        "Platform",  "Rail",      "Ramp",       "Rock",            "RoundedPlatform", "Scythe",
    "SmoothRamp",  "Spinner",   "Tree",      "Turntable",  "Water"};

// The component types of the pieces and the shipped levels, and no others: a component outside them (a camera, a
// menu, anything that reads files) has no business in a course.
constexpr std::array<std::string_view, 31> kComponents = {
    "Bounce",       "BoxCollider",        "CapsuleCollider", "Checkpoint",   "CheckpointPulse", "ConfettiSetup",
    "GamePlayRelay", "Gem",               "GlowPulse",       "Hazard",       "HurdleMover",     "Knock",
    "LevelRoot",    "Light",              "MeshCollider",    "MeshFilter",   "MeshRenderer",    "ObstacleController",
    "ParticleSystem", "Pendulum",         "RenderSettings",  "Rigidbody",    "RocksBreaker",    "Rotator",
    "SafeColour",   "SphereCollider",     "StartEvents",     "SurfaceZone",  "Swing",           "TimerGame",
    "blockpuzzlefall"};

// Keys that name something to load from elsewhere: a course must carry everything it needs inside the file.
constexpr std::array<std::string_view, 5> kOutsideKeys = {"include", "file", "script", "path", "texture"};

constexpr size_t kMaxProblems = 100;

constexpr std::string_view kPiecePrefix = "prefabs/pieces/";
constexpr std::string_view kPieceSuffix = ".json";

template <size_t N>
bool Listed(const std::array<std::string_view, N>& list, std::string_view name) {
  for (std::string_view entry : list) {
    if (entry == name) return true;
  }
  return false;
}

// A string that could reach a file outside the vocabulary once some later code takes it for a path.
bool LooksLikeOutsidePath(std::string_view text) {
  if (text.find("..") != std::string_view::npos || text.find("://") != std::string_view::npos) return true;
  if (text.starts_with('/') || text.starts_with('\\')) return true;
  const bool driveLetter = text.size() >= 2 && text[1] == ':' &&
                           ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
  return driveLetter;
}

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

class SharedLevelReader {
 public:
  explicit SharedLevelReader(const std::string& fileName) : file_(fileName) {}

  SharedLevelRead Read(std::string_view text) {
    // Before the parser: a tree of a few megabytes of brackets costs far more memory than its text.
    if (text.size() > kMaxSharedLevelBytes) {
      Problem("", rw::Format("{} bytes, more than the {} a shared level may have", text.size(), kMaxSharedLevelBytes));
      return Result(nullptr);
    }
    std::vector<std::string> problems;
    std::optional<rw::Json> parsed = rw::TryParseJsonText(text, file_, problems);
    if (!parsed) return {std::nullopt, problems};
    rw::Json& root = *parsed;
    if (!root.is_object()) {
      Problem("", "expected an object with \"format\", \"version\", \"name\" and \"level\"");
      return Result(nullptr);
    }
    // A file of some other kind or a later game says so first: its other problems would only mislead.
    if (!ReadFormat(root)) return Result(nullptr);
    SharedLevel level;
    for (const auto& [key, value] : root.items()) {
      (void)value;
      if (key != "format" && key != "version" && key != "name" && key != "author" && key != "level" && key != "route")
        Problem(rw::Format("/{}", Pointer(key)), "unknown key (a shared level has format, version, name, author, "
                                                "level, route)");
    }
    level.name = ReadText(root, "name", kMaxSharedLevelNameBytes, true);
    if (root.contains("author")) level.author = ReadText(root, "author", kMaxSharedLevelAuthorBytes, false);
    ReadLevel(root, level);
    ReadRoute(root, level);
    return Result(&level);
  }

 private:
  bool ReadFormat(const rw::Json& root) {
    const auto format = root.find("format");
    if (format == root.end() || !format->is_string() || format->get<std::string>() != kSharedLevelFormat) {
      Problem("/format", rw::Format("expected \"{}\": this is not a shared level", kSharedLevelFormat));
      return false;
    }
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer()) {
      Problem("/version", rw::Format("expected the version number, {}", kSharedLevelVersion));
      return false;
    }
    // Signed or not, a later version is any integer above ours.
    const bool newer = version->is_number_unsigned() ? version->get<uint64_t>() > uint64_t{kSharedLevelVersion}
                                                     : version->get<int64_t>() > kSharedLevelVersion;
    if (newer) {
      Problem("/version", rw::Format("version {} is newer than this game reads ({}): update the game to play it",
                                     version->dump(), kSharedLevelVersion));
      return false;
    }
    if (version->get<int64_t>() != kSharedLevelVersion) {
      Problem("/version", rw::Format("expected the version number, {}", kSharedLevelVersion));
      return false;
    }
    return true;
  }

  std::string ReadText(const rw::Json& root, const char* key, size_t maxBytes, bool fileName) {
    const std::string place = rw::Format("/{}", key);
    const auto it = root.find(key);
    if (it == root.end()) {
      Problem(place, "missing");
      return {};
    }
    if (!it->is_string()) {
      Problem(place, "expected a string");
      return {};
    }
    std::string text = it->get<std::string>();
    if (text.empty()) {
      Problem(place, "empty");
    } else if (text.size() > maxBytes) {
      Problem(place, rw::Format("{} bytes, more than {}", text.size(), maxBytes));
    } else if (HasControlCharacter(text)) {
      Problem(place, "has a control character");
    } else if (fileName) {
      // The name becomes the file the course is kept in: it must stay one plain name in that folder.
      if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos) {
        Problem(place, "has a '/' or '\\'");
      } else if (text.starts_with('.')) {
        Problem(place, "starts with '.'");
      } else if (text.find_first_not_of(". ") == std::string::npos) {
        Problem(place, "has nothing but dots and spaces");
      }
    }
    return text;
  }

  void ReadLevel(rw::Json& root, SharedLevel& level) {
    const auto it = root.find("level");
    if (it == root.end()) {
      Problem("/level", "missing: the level, {\"objects\": [...]}");
      return;
    }
    if (!it->is_object()) {
      Problem("/level", "expected an object with \"objects\"");
      return;
    }
    Scan(*it, "/level");
    for (const auto& [key, value] : it->items()) {
      (void)value;
      if (key != "objects") Problem(rw::Format("/level/{}", Pointer(key)), "unknown key (a level has objects)");
    }
    const auto objects = it->find("objects");
    if (objects == it->end() || !objects->is_array()) {
      Problem("/level/objects", "expected a list of objects");
    } else {
      for (size_t i = 0; i < objects->size(); ++i) ReadObject((*objects)[i], rw::Format("/level/objects/{}", i), 1);
    }
    level.level = std::move(*it);
  }

  void ReadObject(const rw::Json& object, const std::string& place, int depth) {
    if (!object.is_object()) {
      Problem(place, "expected an object");
      return;
    }
    if (++objectCount_ == kMaxSharedLevelObjects + 1) {
      Problem(place, rw::Format("more than the {} objects a shared level may have", kMaxSharedLevelObjects));
    }
    if (objectCount_ > kMaxSharedLevelObjects) return;
    if (const auto prefab = object.find("prefab"); prefab != object.end()) ReadPrefab(*prefab, place + "/prefab");
    for (const char* key : {"position", "rotation", "scale"}) {
      const auto it = object.find(key);
      if (it == object.end()) continue;
      if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
          !(*it)[2].is_number()) {
        Problem(rw::Format("{}/{}", place, key), "expected three numbers");
      }
    }
    if (const auto components = object.find("components"); components != object.end()) {
      ReadComponents(*components, place + "/components");
    }
    if (const auto set = object.find("set"); set != object.end()) ReadSet(*set, place + "/set");
    const auto children = object.find("children");
    if (children == object.end()) return;
    const std::string list = place + "/children";
    if (!children->is_array()) {
      Problem(list, "expected a list of objects");
      return;
    }
    if (children->empty()) return;
    if (depth >= kMaxSharedLevelNesting) {
      Problem(list, rw::Format("objects nested deeper than {}", kMaxSharedLevelNesting));
      return;
    }
    for (size_t i = 0; i < children->size(); ++i) ReadObject((*children)[i], rw::Format("{}/{}", list, i), depth + 1);
  }

  void ReadPrefab(const rw::Json& prefab, const std::string& place) {
    if (prefab.is_string()) {
      const std::string path = prefab.get<std::string>();
      if (path.starts_with(kPiecePrefix) && path.ends_with(kPieceSuffix) &&
          path.size() > kPiecePrefix.size() + kPieceSuffix.size()) {
        const std::string_view name = std::string_view(path).substr(
            kPiecePrefix.size(), path.size() - kPiecePrefix.size() - kPieceSuffix.size());
        if (Listed(kPieces, name)) return;
      }
    }
    Problem(place, rw::Format("expected a piece, \"{}NAME{}\", NAME one of the game's pieces", kPiecePrefix,
                              kPieceSuffix));
  }

  void ReadComponents(const rw::Json& components, const std::string& place) {
    if (!components.is_array()) {
      Problem(place, "expected a list of components");
      return;
    }
    for (size_t i = 0; i < components.size(); ++i) {
      const std::string at = rw::Format("{}/{}", place, i);
      const rw::Json& component = components[i];
      if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) {
        Problem(at, "expected an object with the component's \"type\"");
        continue;
      }
      const std::string type = component["type"].get<std::string>();
      if (!Listed(kComponents, type)) {
        Problem(at + "/type", rw::Format("'{}' is not a component a level may have", rw::Excerpt(type)));
      }
    }
  }

  // "set": {"Component": {...}, "Child/Grandchild#Component": {...}}: the fields set on a piece's components.
  void ReadSet(const rw::Json& set, const std::string& place) {
    if (!set.is_object()) {
      Problem(place, "expected an object: component → fields");
      return;
    }
    for (const auto& [key, fields] : set.items()) {
      const std::string at = rw::Format("{}/{}", place, Pointer(key));
      const size_t hash = key.rfind('#');
      const std::string type = hash == std::string::npos ? key : key.substr(hash + 1);
      if (!Listed(kComponents, type)) {
        Problem(at, rw::Format("'{}' is not a component a level may have", rw::Excerpt(type)));
      } else if (!fields.is_object()) {
        Problem(at, "expected an object: field → value");
      }
    }
  }

  void ReadRoute(rw::Json& root, SharedLevel& level) {
    const auto it = root.find("route");
    if (it == root.end()) return;
    if (!it->is_object()) {
      Problem("/route", "expected a route file's object");
      return;
    }
    Scan(*it, "/route");
    const auto named = it->find("level");
    if (named == it->end() || !named->is_string() || named->get<std::string>() != kSharedRouteLevel) {
      // A path here would send the bot to some level other than the one it came with.
      Problem("/route/level", rw::Format("expected \"{}\": the level of this file", kSharedRouteLevel));
    }
    level.route = std::move(*it);
  }

  // What holds anywhere in the level and the route: no key or string reaching outside the file, every number a
  // float can hold well within the course.
  void Scan(const rw::Json& value, const std::string& place) {
    if (value.is_object()) {
      for (const auto& [key, item] : value.items()) {
        const std::string at = rw::Format("{}/{}", place, Pointer(key));
        if (Listed(kOutsideKeys, key)) {
          Problem(at, "a shared level carries everything in itself: nothing may name a file to load");
          continue;
        }
        Scan(item, at);
      }
    } else if (value.is_array()) {
      for (size_t i = 0; i < value.size(); ++i) Scan(value[i], rw::Format("{}/{}", place, i));
    } else if (value.is_number()) {
      // Compared as doubles: 1e300 is a finite double but no float at all.
      const double number = value.get<double>();
      if (!std::isfinite(number) || !(std::abs(number) <= kMaxSharedLevelExtent)) {
        Problem(place, rw::Format("expected a number from {} to {}", -kMaxSharedLevelExtent, kMaxSharedLevelExtent));
      }
    } else if (value.is_string() && LooksLikeOutsidePath(value.get_ref<const std::string&>())) {
      Problem(place, rw::Format("'{}' looks like a path outside the game's pieces",
                                rw::Excerpt(value.get_ref<const std::string&>())));
    }
  }

  static std::string Pointer(const std::string& key) { return rw::PointerToken(key); }

  void Problem(const std::string& place, const std::string& what) {
    // A file of a million bad numbers would otherwise cost a line each; the first few are what its maker needs.
    if (problems_.size() > kMaxProblems) return;
    if (problems_.size() == kMaxProblems) {
      problems_.push_back(rw::Format("{}: /: more problems past these {}, not listed", file_, kMaxProblems));
      return;
    }
    problems_.push_back(rw::Format("{}: {}: {}", file_, place.empty() ? "/" : place, what));
  }

  SharedLevelRead Result(SharedLevel* level) {
    if (!problems_.empty() || level == nullptr) {
      if (problems_.empty()) Problem("", "not a shared level");
      return {std::nullopt, std::move(problems_)};
    }
    return {std::move(*level), {}};
  }

  std::string file_;
  std::vector<std::string> problems_;
  size_t objectCount_ = 0;
};

}  // namespace

std::span<const std::string_view> SharedLevelPieces() { return kPieces; }
std::span<const std::string_view> SharedLevelComponents() { return kComponents; }

std::string WriteSharedLevel(const SharedLevel& level) {
  rw::OrderedJson out;
  out["format"] = kSharedLevelFormat;
  out["version"] = kSharedLevelVersion;
  out["name"] = level.name;
  if (!level.author.empty()) out["author"] = level.author;
  // From the sorted tree: the same level writes the same bytes whatever order its file had.
  out["level"] = rw::OrderedJson(level.level);
  if (level.route) out["route"] = rw::OrderedJson(*level.route);
  return rw::LayoutJsonText(out);
}

SharedLevelRead ReadSharedLevel(std::string_view text, const std::string& fileName) {
  return SharedLevelReader(fileName).Read(text);
}
