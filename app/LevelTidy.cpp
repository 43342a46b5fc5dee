// The level tidying on a file's JSON: finding the object to tidy, the children each object has once built (a
// prefab's first, then the file's own, an include's as many as it brings), and the renaming, tagging and colliders.
#include "app/LevelTidy.h"

#include <array>
#include <cmath>
#include <string_view>

#include "actors/GameplayTags.h"
#include "actors/LevelContent.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace {

using rw::OrderedJson;

// As the loader: deeper is a prefab or include that uses itself.
constexpr int kMaxDepth = 64;
// Prefabs that multiply each other could make billions of objects to count.
constexpr size_t kMaxVisits = 50000;
constexpr const char* kTidyComponent = "validateMe";
constexpr const char* kBoatTag = "Boat";
constexpr const char* kUntagged = "Untagged";
constexpr const char* kMeshCollider = "MeshCollider";
// Positions closer to a whole value than this are written as it: the inverse of a parent's matrix leaves dust.
constexpr double kSnap = 1e-5;
// Whole values beyond this stay as they are rather than becoming integers.
constexpr double kLargestWhole = 1e9;
// Objects the level check finds by their name: renamed, the level would no longer load.
constexpr std::array<std::string_view, 1> kNamesLevelsNeed = {kSpawnMarkerName};

std::string Key(const std::string& where, std::string_view key) { return where + "/" + std::string(key); }
std::string Index(const std::string& where, size_t i) { return where + "/" + std::to_string(i); }

// A child as the built object has it: an entry of this file that can be changed, or one made by another file.
struct BuiltChild {
  OrderedJson* entry = nullptr;
  std::string where;  // the entry's place; for one made by another file, its parent's
  std::string name;
  std::string from;   // the other file
  bool included = false;  // brought by an include rather than made by a prefab
};

class Tidier {
 public:
  Tidier(std::string fileName, const ContentFileLookup& lookup, TidyResult& result)
      : file_(std::move(fileName)), lookup_(lookup), result_(result) {}

  void Run(OrderedJson& file) {
    root_ = &file;
    std::vector<OrderedJson*> top;
    std::string topWhere;
    if (!TopLevel(file, top, topWhere)) return;
    // A prefab file's one object stands at "/object", a scene's or level's at "/objects/i".
    const auto placeOf = [&](size_t i) { return file.contains("objects") ? Index(topWhere, i) : topWhere; };
    std::vector<Target> targets;
    std::vector<std::string> ancestors;
    for (size_t i = 0; i < top.size() && Fine(); ++i) FindTargets(*top[i], placeOf(i), ancestors, targets);
    if (!Fine()) return;
    if (targets.empty()) {
      const bool oneObject = top.size() == 1 && !top[0]->contains("include");
      if (!oneObject) {
        Problem(topWhere, rw::Format("no object carries {} and the file has {} top-level entries: add {\"type\": "
                                     "\"{}\"} to the components of the object whose children are to be tidied",
                                     kTidyComponent, top.size(), kTidyComponent));
        return;
      }
      targets.push_back({placeOf(0), {}});
    }
    for (const Target& t : targets) {
      if (!Fine()) return;
      TidyTarget(t);
    }
  }

 private:
  // Objects to tidy are kept by their place, not their address: a key added to an object copies the values it
  // holds, so an address inside the file lasts only until the next change above it.
  struct Target {
    std::string where;
    std::vector<std::string> ancestors;  // outermost first
  };
  OrderedJson& At(const std::string& where) { return (*root_)[OrderedJson::json_pointer(where)]; }

  bool Fine() const { return result_.problems.empty(); }
  void Problem(const std::string& where, const std::string& what) {
    result_.problems.push_back(rw::Format("{}: {}: {}", file_, where.empty() ? "/" : where, what));
  }
  void Note(const std::string& where, const std::string& what) {
    result_.notes.push_back(rw::Format("{}: {}: {}", file_, where, what));
  }
  bool Visit(const std::string& where) {
    if (++visits_ <= kMaxVisits) return true;
    if (visits_ == kMaxVisits + 1) Problem(where, rw::Format("more than {} objects to look through", kMaxVisits));
    return false;
  }

  // ---- the file's shape ----

  bool TopLevel(OrderedJson& file, std::vector<OrderedJson*>& top, std::string& where) {
    if (file.is_object() && file.contains("objects")) {
      where = "/objects";
      OrderedJson& list = file["objects"];
      if (!list.is_array()) {
        Problem(where, "expected an array of objects");
        return false;
      }
      for (OrderedJson& entry : list) top.push_back(&entry);
    } else if (file.is_object() && file.contains("object")) {
      top.push_back(&file["object"]);
      where = "/object";
      return CheckEntry(*top[0], where);
    } else {
      Problem("", "expected {\"objects\": [...]} (a level or a scene) or {\"object\": {...}} (a prefab)");
      return false;
    }
    for (size_t i = 0; i < top.size(); ++i) {
      if (!CheckEntry(*top[i], Index(where, i))) return false;
    }
    return true;
  }

  // The keys the tidying reads have the types the loader wants.
  bool CheckEntry(const OrderedJson& entry, const std::string& where) {
    if (!entry.is_object()) {
      Problem(where, "expected an object");
      return false;
    }
    const auto expect = [&](const char* key, bool fine, const char* what) {
      if (!entry.contains(key) || fine) return true;
      Problem(Key(where, key), what);
      return false;
    };
    return expect("name", entry.contains("name") && entry["name"].is_string(), "expected a string") &&
           expect("tag", entry.contains("tag") && entry["tag"].is_string(), "expected a string") &&
           expect("prefab", entry.contains("prefab") && entry["prefab"].is_string(), "expected a file name") &&
           expect("include", entry.contains("include") && entry["include"].is_string(), "expected a file name") &&
           expect("children", entry.contains("children") && entry["children"].is_array(), "expected an array") &&
           expect("set", entry.contains("set") && entry["set"].is_object(), "expected an object") &&
           CheckComponents(entry, where);
  }

  bool CheckComponents(const OrderedJson& entry, const std::string& where) {
    if (!entry.contains("components")) return true;
    const OrderedJson& list = entry["components"];
    const std::string at = Key(where, "components");
    if (!list.is_array()) {
      Problem(at, "expected an array of components");
      return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i].is_object() || !list[i].contains("type") || !list[i]["type"].is_string()) {
        Problem(Index(at, i), "expected {\"type\": ...}");
        return false;
      }
    }
    return true;
  }

  // ---- other files ----

  // The prefab's object (checked), null when the entry is no prefab use or the file is wrong (a problem then).
  const OrderedJson* PrefabObject(const OrderedJson& entry, const std::string& where) {
    if (!entry.contains("prefab")) return nullptr;
    const std::string name = entry["prefab"].get<std::string>();
    const OrderedJson* prefab = Read(name, Key(where, "prefab"));
    if (prefab == nullptr) return nullptr;
    if (!prefab->is_object() || !prefab->contains("object")) {
      Problem(Key(where, "prefab"), rw::Format("'{}' is no prefab: expected {\"object\": {...}}", rw::Excerpt(name)));
      return nullptr;
    }
    const OrderedJson& object = (*prefab)["object"];
    return CheckEntry(object, rw::Excerpt(name) + ": /object") ? &object : nullptr;
  }

  const OrderedJson* Read(const std::string& name, const std::string& where) {
    std::string problem;
    const OrderedJson* file = lookup_ ? lookup_(name, problem) : nullptr;
    if (file == nullptr) Problem(where, problem.empty() ? rw::Format("no file '{}'", rw::Excerpt(name)) : problem);
    return file;
  }

  // How many objects an entry builds: one, or as many as an include brings.
  size_t BuiltCount(const OrderedJson& entry, const std::string& where, int depth) {
    if (!Visit(where)) return 0;
    if (!entry.is_object() || !entry.contains("include")) return 1;
    if (depth > kMaxDepth) {
      Problem(where, "includes nest too deeply (an include that uses itself?)");
      return 0;
    }
    const std::string name = entry["include"].get<std::string>();
    const OrderedJson* included = Read(name, Key(where, "include"));
    if (included == nullptr) return 0;
    if (!included->is_object() || !included->contains("objects") || !(*included)["objects"].is_array()) {
      Problem(Key(where, "include"), rw::Format("'{}' has no \"objects\": [...]", rw::Excerpt(name)));
      return 0;
    }
    size_t count = 0;
    const OrderedJson& objects = (*included)["objects"];
    for (size_t i = 0; i < objects.size() && Fine(); ++i) {
      const std::string at = rw::Excerpt(name) + ": " + Index("/objects", i);
      if (!CheckEntry(objects[i], at)) return 0;
      count += BuiltCount(objects[i], at, depth + 1);
    }
    return count;
  }

  // Walks an entry and whatever prefab it uses, innermost prefab first: `visit` gets each level's entry.
  template <class Fn>
  void ThroughPrefabs(const OrderedJson& entry, const std::string& where, Fn&& visit, int depth = 0) {
    if (depth > kMaxDepth) {
      Problem(where, "prefabs nest too deeply (a prefab that uses itself?)");
      return;
    }
    if (!Visit(where)) return;
    if (const OrderedJson* prefab = PrefabObject(entry, where)) {
      ThroughPrefabs(*prefab, rw::Excerpt(entry["prefab"].get<std::string>()) + ": /object", visit, depth + 1);
    }
    if (Fine()) visit(entry);
  }

  // The name, tag or transform key as built: the entry's own, else its prefab's.
  const OrderedJson* Built(const OrderedJson& entry, const std::string& where, const char* key) {
    const OrderedJson* found = nullptr;
    ThroughPrefabs(entry, where, [&](const OrderedJson& e) {
      if (e.contains(key)) found = &e[key];
    });
    return found;
  }

  std::string NameOf(const OrderedJson& entry, const std::string& where) {
    const OrderedJson* name = Built(entry, where, "name");
    return name != nullptr ? name->get<std::string>() : std::string("?");
  }

  std::string TagOf(const OrderedJson& entry, const std::string& where) {
    const OrderedJson* tag = Built(entry, where, "tag");
    return tag != nullptr ? tag->get<std::string>() : std::string(kUntagged);
  }

  bool CarriesComponent(const OrderedJson& entry, const std::string& where, std::string_view type) {
    bool found = false;
    ThroughPrefabs(entry, where, [&](const OrderedJson& e) {
      if (!e.contains("components")) return;
      for (const OrderedJson& c : e["components"]) found = found || c["type"] == std::string(type);
    });
    return found;
  }

  // The children of the built object: the prefab's (made by the prefab file), then the entry's own.
  std::vector<BuiltChild> ChildrenOf(OrderedJson& entry, const std::string& where) {
    std::vector<BuiltChild> out;
    AddPrefabChildren(entry, where, where, out, 0);
    if (!Fine() || !entry.contains("children")) return out;
    OrderedJson& children = entry["children"];
    const std::string at = Key(where, "children");
    for (size_t i = 0; i < children.size() && Fine(); ++i) {
      const std::string place = Index(at, i);
      if (!CheckEntry(children[i], place)) break;
      if (children[i].contains("include")) {
        const std::string file = children[i]["include"].get<std::string>();
        const size_t count = BuiltCount(children[i], place, 0);
        for (size_t k = 0; k < count; ++k) out.push_back({nullptr, where, {}, rw::Excerpt(file), true});
        continue;
      }
      out.push_back({&children[i], place, NameOf(children[i], place), {}, false});
    }
    return out;
  }

  // `owner`: the place of the entry in this file whose built object gets these children.
  void AddPrefabChildren(const OrderedJson& entry, const std::string& where, const std::string& owner,
                         std::vector<BuiltChild>& out, int depth) {
    if (depth > kMaxDepth) {
      Problem(where, "prefabs nest too deeply (a prefab that uses itself?)");
      return;
    }
    const OrderedJson* prefab = PrefabObject(entry, where);
    if (prefab == nullptr) return;
    const std::string file = rw::Excerpt(entry["prefab"].get<std::string>());
    const std::string at = file + ": /object";
    AddPrefabChildren(*prefab, at, owner, out, depth + 1);
    if (!Fine() || !prefab->contains("children")) return;
    const OrderedJson& children = (*prefab)["children"];
    for (size_t i = 0; i < children.size() && Fine(); ++i) {
      const std::string place = Index(Key(at, "children"), i);
      if (!CheckEntry(children[i], place)) return;
      const size_t count = BuiltCount(children[i], place, 0);
      const std::string name = children[i].contains("include") ? "?" : NameOf(children[i], place);
      for (size_t k = 0; k < count; ++k) out.push_back({nullptr, owner, name, file, false});
    }
  }

  // ---- finding what to tidy ----

  void FindTargets(OrderedJson& entry, const std::string& where, std::vector<std::string>& ancestors,
                   std::vector<Target>& targets) {
    if (!Visit(where) || !CheckEntry(entry, where)) return;
    if (entry.contains("include")) return;
    if (CarriesComponent(entry, where, kTidyComponent)) targets.push_back({where, ancestors});
    if (!Fine() || !entry.contains("children")) return;
    ancestors.push_back(where);
    OrderedJson& children = entry["children"];
    for (size_t i = 0; i < children.size() && Fine(); ++i) {
      FindTargets(children[i], Index(Key(where, "children"), i), ancestors, targets);
    }
    ancestors.pop_back();
  }

  // ---- the steps ----

  // Why an object is left as it is, empty when it may be tidied.
  std::string Guarded(const BuiltChild& child) {
    if (child.included) return rw::Format("an object included from {}: left as it is", child.from);
    if (child.entry == nullptr) {
      return rw::Format("child '{}' is made by {}: left as it is", rw::Excerpt(child.name), child.from);
    }
    const std::string tag = TagOf(*child.entry, child.where);
    if (IsGameplayTag(tag)) return rw::Format("'{}' is tagged \"{}\": left as it is", rw::Excerpt(child.name), tag);
    for (std::string_view needed : kNamesLevelsNeed) {
      if (child.name == needed) return rw::Format("the level check looks for '{}' by name: left as it is", needed);
    }
    return {};
  }

  bool Guard(const BuiltChild& child) {
    const std::string why = Guarded(child);
    if (why.empty()) return false;
    Note(child.where, why);
    return true;
  }

  void Write(OrderedJson& entry, const char* key, const OrderedJson& value) {
    if (entry.contains(key) && entry[key] == value) return;
    entry[key] = value;
    ++result_.changes;
  }

  // Each object is changed only after the addresses below it are taken, and those are taken again after it.
  void TidyTarget(const Target& t) {
    OrderedJson& entry = At(t.where);
    const BuiltChild self{&entry, t.where, NameOf(entry, t.where), {}, false};
    if (!Fine() || Guard(self)) return;
    ToWorldOrigin(t, entry);
    std::vector<BuiltChild> children = ChildrenOf(At(t.where), t.where);
    for (size_t i = 0; i < children.size() && Fine(); ++i) {
      BuiltChild& child = children[i];
      if (Guard(child)) continue;
      const std::string number = std::to_string(i + 1);
      Write(*child.entry, "name", "Level_" + number);
      std::vector<BuiltChild> firsts = ChildrenOf(*child.entry, child.where);
      if (!Fine() || firsts.empty() || Guard(firsts[0])) continue;
      BuiltChild& boat = firsts[0];
      Write(*boat.entry, "name", "Boat_" + number);
      Write(*boat.entry, "tag", kBoatTag);
      for (BuiltChild& part : ChildrenOf(*boat.entry, boat.where)) {
        if (!Fine()) return;
        if (Guard(part)) continue;
        Write(*part.entry, "tag", kUntagged);
        MakeMeshCollider(part);
      }
    }
  }

  // Reuses the object's own MeshCollider or its prefab's, else adds one; non-convex either way.
  void MakeMeshCollider(BuiltChild& part) {
    OrderedJson& entry = *part.entry;
    if (entry.contains("components")) {
      for (OrderedJson& c : entry["components"]) {
        if (c["type"] != kMeshCollider) continue;
        Write(c, "convex", false);
        return;
      }
    }
    if (entry.contains("prefab") && CarriesComponent(entry, part.where, kMeshCollider)) {
      if (!entry.contains("set")) entry["set"] = OrderedJson::object();
      OrderedJson& set = entry["set"];
      if (set.contains(kMeshCollider) && !set[kMeshCollider].is_object()) {
        Problem(Key(Key(part.where, "set"), kMeshCollider), "expected {\"field\": value}");
        return;
      }
      if (!set.contains(kMeshCollider)) set[kMeshCollider] = OrderedJson::object();
      Write(set[kMeshCollider], "convex", false);
      return;
    }
    if (!CarriesComponent(entry, part.where, "MeshFilter")) {
      Note(part.where, rw::Format("'{}' has no MeshFilter: its MeshCollider has nothing to collide with",
                                  rw::Excerpt(part.name)));
    }
    if (!entry.contains("components")) entry["components"] = OrderedJson::array();
    entry["components"].push_back(OrderedJson{{"type", kMeshCollider}, {"convex", false}});
    ++result_.changes;
  }

  // ---- the world origin ----

  bool ReadVec3(const OrderedJson* value, const std::string& where, rw::Vec3& out) {
    if (value == nullptr) return true;
    if (!value->is_array() || value->size() != 3) {
      Problem(where, "expected [x, y, z]");
      return false;
    }
    for (size_t i = 0; i < 3; ++i) {
      // Finite as the float the loader reads it into, too.
      if (!(*value)[i].is_number() || !std::isfinite((*value)[i].get<float>())) {
        Problem(where, "expected finite numbers");
        return false;
      }
      out[static_cast<int>(i)] = (*value)[i].get<float>();
    }
    return true;
  }

  bool LocalMatrix(const OrderedJson& entry, const std::string& where, rw::Mat4& out) {
    rw::Vec3 position(0), euler(0), scale(1);
    if (!ReadVec3(Built(entry, where, "position"), Key(where, "position"), position) ||
        !ReadVec3(Built(entry, where, "rotation"), Key(where, "rotation"), euler) ||
        !ReadVec3(Built(entry, where, "scale"), Key(where, "scale"), scale)) {
      return false;
    }
    out = glm::scale(glm::translate(rw::Mat4(1), position) * glm::mat4_cast(rw::EulerToQuat(euler)), scale);
    return true;
  }

  void ToWorldOrigin(const Target& t, OrderedJson& entry) {
    rw::Mat4 parent(1);
    for (const std::string& a : t.ancestors) {
      rw::Mat4 local;
      if (!LocalMatrix(At(a), a, local)) return;
      parent = parent * local;
    }
    if (std::abs(glm::determinant(parent)) < 1e-12f) {
      Note(t.where, "a parent is scaled to nothing: the object cannot be put at the world origin and stays");
      return;
    }
    const rw::Vec4 local = glm::inverse(parent) * rw::Vec4(0, 0, 0, 1);
    if (!rw::IsFinite(rw::Vec3(local))) {
      Note(t.where, "its parents' transforms are too large to put the object at the world origin: it stays");
      return;
    }
    OrderedJson position = OrderedJson::array();
    for (int i = 0; i < 3; ++i) {
      const double v = local[i];
      const double whole = std::round(v);
      if (std::abs(v - whole) < kSnap && std::abs(whole) < kLargestWhole) {
        position.push_back(static_cast<long long>(whole));
      } else {
        position.push_back(v);
      }
    }
    const OrderedJson* current = Built(entry, t.where, "position");
    if (current == nullptr && position == OrderedJson::array({0, 0, 0})) return;
    if (current != nullptr && *current == position) return;
    Write(entry, "position", position);
  }

  std::string file_;
  OrderedJson* root_ = nullptr;
  const ContentFileLookup& lookup_;
  TidyResult& result_;
  size_t visits_ = 0;
};

}  // namespace

TidyResult TidyLevelFile(const rw::OrderedJson& file, const std::string& fileName, const ContentFileLookup& lookup) {
  TidyResult result;
  result.file = file;
  Tidier(fileName, lookup, result).Run(result.file);
  if (!result.problems.empty()) {
    result.file = file;
    result.changes = 0;
  }
  return result;
}
