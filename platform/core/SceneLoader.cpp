// The scene loader.
#include "platform/core/SceneLoader.h"

#include <algorithm>


#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace rw {
namespace {

// Turns JSON content files into the objects and components of a scene, and refuses unknown keys,
// wrong types and references that lead nowhere. Build reads the scene file; BuildObjects and
// BuildObject then call each other down through children, includes and prefabs. References are
// gathered in the LoadContext and resolved once all objects exist, after which the registered
// checks run. A deferred include yields one inactive object for now, and a fresh loader builds its
// children when the scene asks for them.
constexpr int kMaxDepth = 64;
// A real scene builds a few thousand objects; prefabs that multiply each other could build billions.
constexpr size_t kMaxObjects = 50000;
// Object names and tags are identifiers, not text.
constexpr size_t kMaxNameBytes = 200;

// BuildObject refuses any other key. Its error message spells out the same names, so a new key has
// to be added in both places.
const char* const kObjectKeys[] = {"name",     "tag",     "active",  "position", "rotation", "scale",
                                   "components", "children", "include", "deferred", "prefab",   "set"};

// Relative to the working directory when the file is below it; as given when there is none (it was deleted).
std::string DisplayPath(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (ec) return file.string();
  auto rel = std::filesystem::relative(file, here, ec);
  // A path that has to climb out of the working directory is shown as given. From /game,
  // /game/content/a.json becomes content/a.json, while /other/a.json would become ../other/a.json
  // and so stays whole.
  if (ec || rel.empty() || rel.native().starts_with("..")) return file.string();
  return rel.string();
}

// Being static inside the function, the list is built at the first call, so AddCheck also works
// while other globals are still being initialised.
std::vector<SceneLoader::ContentCheck>& Checks() {
  static std::vector<SceneLoader::ContentCheck> checks;
  return checks;
}

// "enabled" and the component's declared fields; a component entry's "type" key is its own and passed over.
void ReadComponentFields(Component& component, const Json& fields, LoadContext& ctx) {
  for (const auto& [key, value] : fields.items()) {
    if (key == "type") continue;
    ctx.Push(key);
    if (key == "enabled") {
      if (!value.is_boolean()) ctx.Fail("expected true or false");
      component.SetEnabled(value.get<bool>());
    } else {
      const FieldInfo* f = component.type().FindField(key);
      if (f == nullptr) ctx.Fail(Format("unknown field '{}' of {}", Excerpt(key), component.type().name));
      const LoadContext::Slot slot{&component, f};
      // The same field can be read twice, first from a prefab and then from its user's "set".
      // Forget therefore comes before the read, and the slot is set only while this field is being
      // read.
      ctx.Forget(slot);
      ctx.slot = slot;
      f->read(&component, value, ctx);
      ctx.slot = {};
    }
    ctx.Pop();
  }
}

}  // namespace

bool SceneLoader::AddCheck(ContentCheck check) {
  Checks().push_back(std::move(check));
  return true;
}

// Gathers the problems of all file roots and checks into one error, a line for each, so that one
// run shows them all.
void SceneLoader::RunChecks() const {
  std::string problems;
  for (const auto& [root, file] : fileRoots_) {
    for (const ContentCheck& check : Checks()) {
      for (const std::string& problem : check(*root)) {
        if (!problems.empty()) problems += '\n';
        problems += Format("{}: {}", file, problem);
      }
    }
  }
  if (!problems.empty()) throw ContentError(problems);
}

Json ReadJsonFile(const std::filesystem::path& file) {
  const FileText read = ReadInputFile(file);
  if (!read) throw ContentError(Format("{}: {}", DisplayPath(file), read.problem));
  return ParseJsonText(read.text, DisplayPath(file));
}

// Checks the name alone and does not ask whether the file exists; a deferred include needs that,
// since a missing file becomes an empty level and not a failed load. Any ".." part is refused,
// even in "a/../b.json", which would stay inside.
std::filesystem::path SceneLoader::LocateDeferred(const std::string& relative, const LoadContext& ctx) const {
  // Content names files below the content directory only: an absolute path or a step up would reach anywhere.
  const std::filesystem::path name(relative);
  const bool stepsUp = std::any_of(name.begin(), name.end(), [](const auto& part) { return part == ".."; });
  // A zero byte would end the name early in the system's file calls, so the file opened would not
  // be the one named.
  if (name.is_absolute() || stepsUp || relative.find('\0') != std::string::npos) {
    ctx.Fail(Format("'{}' is not a file inside the content directory", Excerpt(relative)));
  }
  if (relative.empty()) ctx.Fail(Format("no content file '{}'", Excerpt(relative)));
  return contentDir_ / name;
}

// Adds to LocateDeferred the demand that the file exists, for includes and prefabs that are needed
// at once.
std::filesystem::path SceneLoader::Locate(const std::string& relative, const LoadContext& ctx) const {
  const auto path = LocateDeferred(relative, ctx);
  std::error_code ec;
  // Read already in this build: known to be a file.
  if (files_.contains(path)) return path;
  if (!std::filesystem::is_regular_file(path, ec)) {
    ctx.Fail(Format("no content file '{}'", Excerpt(relative)));
  }
  return path;
}

const std::string& SceneLoader::DisplayPathOf(const std::filesystem::path& file) {
  auto it = displayPaths_.find(file);
  if (it == displayPaths_.end()) it = displayPaths_.emplace(file, DisplayPath(file)).first;
  return it->second;
}

// Callers hold the returned reference while nested includes read more files, so files_ has to be a
// container whose elements stay put on insertion. A file that fails to read or parse throws before
// it is stored.
const Json& SceneLoader::ReadCached(const std::filesystem::path& file) {
  auto it = files_.find(file);
  if (it == files_.end()) it = files_.emplace(file, ReadJsonFile(file)).first;
  return it->second;
}

// Called before each object is made: number 50000 still passes and number 50001 fails. The message
// shows the files being built, outermost first, as in "a.json > b.json", to point at the prefab
// that multiplies.
void SceneLoader::CountObject(const LoadContext& ctx) {
  if (++objects_ > kMaxObjects) {
    std::string chain;
    for (const std::string& file : chain_) chain += (chain.empty() ? "" : " > ") + file;
    ctx.Fail(Format("more than {} objects in one scene (through {})", kMaxObjects, chain.empty() ? "no prefab" : chain));
  }
  // A signal asks to quit while a large scene loads: stop at once, leaving the running scene as it was.
  if (Engine::QuitSignalled()) throw LoadStopped("the load stopped: quit requested by a signal");
}

// Clears what an earlier build left, so one loader can be used again. BeginBuild keeps the objects
// asleep, and waking them is left to the caller. The order at the end matters: references need all
// the objects, and the checks need the resolved references.
void SceneLoader::Build(Scene& scene, const std::filesystem::path& relativeFile) {
  scene_ = &scene;
  fileRoots_.clear();
  files_.clear();
  displayPaths_.clear();
  chain_.clear();
  objects_ = 0;
  scene.BeginBuild();
  const auto file = contentDir_ / relativeFile;
  LoadContext ctx(DisplayPath(file));
  const Json root = ReadJsonFile(file);
  if (!root.is_object() || !root.contains("objects")) ctx.Fail("expected an object with \"objects\": [...]");
  for (const auto& [key, value] : root.items()) {
    if (key != "objects" && key != "scene") ctx.Fail(Format("unknown key '{}'", Excerpt(key)));
  }
  ctx.Push("objects");
  BuildObjects(root["objects"], nullptr, ctx, 0, true);
  ctx.Pop();
  ResolvePending(ctx);
  RunChecks();
}

// Runs after the objects are built, because a reference may name one that stands later in the
// file. The resolve call returns an error text, which is empty on success.
void SceneLoader::ResolvePending(LoadContext& ctx) const {
  for (auto& pending : ctx.pending()) {
    GameObject* target = scene_->Resolve(pending.path, pending.base);
    if (target == nullptr) throw ContentError(Format("{}: no object at '{}'", pending.where, Excerpt(pending.path)));
    const std::string error = pending.resolve(target);
    if (!error.empty()) throw ContentError(Format("{}: '{}' {}", pending.where, Excerpt(pending.path), error));
  }
}

// Counted before a build, this number is the index of the next object under the parent, as new
// ones are added at the end. ObjectUnder uses it to find what BuildObject made, since that returns
// nothing. A null parent means the scene's roots.
size_t SceneLoader::CountUnder(const Transform* parent) const {
  return parent != nullptr ? parent->children().size() : scene_->roots().size();
}

GameObject& SceneLoader::ObjectUnder(const Transform* parent, size_t index) const {
  return parent != nullptr ? parent->GetChild(static_cast<int>(index))->gameObject() : *scene_->roots()[index];
}

// Returns with "objects" and "0" still pushed on ctx, so later errors name the right place; a
// caller that goes on using the context pops both.
const Json& SceneLoader::DeferredObject(const Json& included, LoadContext& ctx) {
  if (!included.is_object() || !included.contains("objects") || included.size() != 1) {
    ctx.Fail("expected an object with only \"objects\": [...]");
  }
  ctx.Push("objects");
  const Json& objects = included["objects"];
  if (!objects.is_array() || objects.size() != 1) ctx.Fail("a deferred include holds exactly one object");
  ctx.Push("0");
  const Json& top = objects[0];
  if (!top.is_object() || top.contains("include") || top.contains("prefab")) {
    ctx.Fail("a deferred include's object is made here, not by an include or a prefab");
  }
  if (top.contains("set")) ctx.Fail("a deferred include's object cannot set fields of children not yet built");
  return top;
}

void SceneLoader::BuildDeferredInclude(const std::filesystem::path& file, const std::string& text, const Json& entry,
                                       Transform* parent, LoadContext& inner, LoadContext& ctx, int depth) {
  // Only the object's own part is read into a tree now: its children are what is put off.
  const Json included = ParseJsonTextSkipping(text, DisplayPathOf(file), {"children", 3});
  const Json& top = DeferredObject(included, inner);
  const size_t before = CountUnder(parent);
  BuildObject(top, parent, inner, depth + 1, /*withChildren=*/false);
  GameObject& object = ObjectUnder(parent, before);
  // Set after BuildObject, so it overrides an "active" in the included file. The entry applied
  // below cannot undo it, since a deferred include may carry no key but "name" besides its own
  // two.
  object.SetActive(false);
  inner.Pop();
  inner.Pop();
  // The scene's name for it wins, as a prefab's user's does: it is the name the scene's references use.
  ApplyObjectFields(object, entry, ctx);
  // The path and directory are captured by value and a new SceneLoader is made, because the build
  // may run long after this loader is gone.
  scene_->DeferChildren(
      object, [contentDir = contentDir_, file](GameObject& o) { SceneLoader(contentDir).BuildDeferredChildren(o, file); });
}

// The object is first named after the file, so "levels/cave.json" gives "cave", and a "name" in
// the entry then replaces that.
void SceneLoader::BuildUnreadableInclude(const Json& entry, const std::filesystem::path& file,
                                         const std::string& problem, Transform* parent, LoadContext& ctx) {
  CountObject(ctx);
  GameObject& object = *scene_->CreateObject(file.stem().string(), parent);
  ApplyObjectFields(object, entry, ctx);
  object.SetActive(false);
  const std::string reason = Format("{}: {}", DisplayPathOf(file), problem);
  Log::Warn("{}; {} is shown empty", reason, object.Path());
  // Said again when it is shown, as for a level whose content is broken; the content checks refuse it.
  scene_->DeferChildren(object, [reason](GameObject&) { throw ContentError(reason); });
}

// Remembers how many children were there before, so that a failure takes away only the ones added
// here. The error is thrown on for the scene to report.
void SceneLoader::BuildDeferredChildren(GameObject& object, const std::filesystem::path& file) {
  scene_ = &object.scene();
  const size_t before = object.transform().children().size();
  try {
    LoadContext ctx(DisplayPathOf(file));
    // Read again, whole this time: the file is checked as at the load, in case it changed since.
    const Json& top = DeferredObject(ReadCached(file), ctx);
    if (top.contains("children")) {
      ctx.Push("children");
      // Depth 2 is what these children have when the include stands at the top of the scene: the
      // entry is at 0, its object at 1, its children at 2.
      BuildObjects(top["children"], &object.transform(), ctx, 2);
      ctx.Pop();
    }
    ResolvePending(ctx);
    // The load recorded no file root for a deferred include, so the checks on its content run
    // here, on this object alone.
    fileRoots_.emplace_back(&object, ctx.file());
    RunChecks();
  } catch (const ContentError&) {
    // Never woken: marked for the end of the frame (they stay among the children until then), they stay asleep
    // when the object is shown.
    for (int i = static_cast<int>(before); i < object.transform().childCount(); ++i) {
      object.scene().Destroy(object.transform().GetChild(i)->gameObject());
    }
    throw;
  }
}

// fileTop is true for the list at the top of a scene or included file; those objects go into
// fileRoots_ for the checks. Children are left out, as a check receives the root above them.
void SceneLoader::BuildObjects(const Json& list, Transform* parent, LoadContext& ctx, int depth, bool fileTop) {
  if (!list.is_array()) ctx.Fail("expected an array of objects");
  for (size_t i = 0; i < list.size(); ++i) {
    ctx.Push(std::to_string(i));
    const size_t before = CountUnder(parent);
    BuildObject(list[i], parent, ctx, depth);
    // An include records its own file's objects.
    if (fileTop && !(list[i].is_object() && list[i].contains("include"))) {
      fileRoots_.emplace_back(&ObjectUnder(parent, before), ctx.file());
    }
    ctx.Pop();
  }
}

// Handles three kinds of entry: an include, which is replaced by its file's objects; a prefab,
// which is built and then adjusted; and a plain object. Includes, prefabs and children each add to
// depth, so a file that uses itself stops with an error once depth passes 64.
void SceneLoader::BuildObject(const Json& entry, Transform* parent, LoadContext& ctx, int depth, bool withChildren) {
  if (depth > kMaxDepth) ctx.Fail("objects nest too deeply (an include or prefab that uses itself?)");
  if (!entry.is_object()) ctx.Fail("expected an object");
  for (const auto& [key, value] : entry.items()) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
      ctx.Fail(Format("unknown key '{}' (expected one of name, tag, active, position, rotation, scale, components, "
                      "children, include, deferred, prefab, set)",
                      Excerpt(key)));
    }
  }

  if (entry.contains("deferred") && !entry.contains("include")) ctx.Fail("\"deferred\" goes with an include only");
  if (entry.contains("include")) {
    const bool hasDeferred = entry.contains("deferred");
    // Counts the keys that are allowed and present, so any other makes the sizes differ: include,
    // deferred and name give 3 and match, while a "tag" on top makes the entry 4 and fails.
    const size_t keys = 1 + (hasDeferred ? 1 : 0) + (entry.contains("name") ? 1 : 0);
    if (entry.size() != keys) {
      ctx.Fail("an include stands alone: {\"include\": \"file.json\"}, or with \"deferred\": true and a \"name\"");
    }
    if (!entry["include"].is_string()) ctx.Fail("expected a file name after \"include\"");
    if (hasDeferred && !entry["deferred"].is_boolean()) {
      ctx.Push("deferred");
      ctx.Fail("expected true or false");
    }
    if (hasDeferred && entry["deferred"].get<bool>()) {
      const std::string& relative = entry["include"].get<std::string>();
      const auto file = LocateDeferred(relative, ctx);
      // A level that cannot be read is one empty level, not a game that cannot be played: the rest of the scene
      // loads, and the level says why when it is shown.
      const FileText read = ReadInputFile(file);
      if (!read) {
        BuildUnreadableInclude(entry, file, read.problem, parent, ctx);
        return;
      }
      // Errors inside the included file are reported under its own name through a context of its
      // own. Its unresolved references move to the outer context afterwards, since they may point
      // anywhere in the scene.
      LoadContext inner(DisplayPathOf(file));
      chain_.push_back(relative);
      BuildDeferredInclude(file, read.text, entry, parent, inner, ctx, depth);
      chain_.pop_back();
      for (auto& p : inner.pending()) ctx.pending().push_back(std::move(p));
      return;
    }
    // Also reached with "deferred": false, which is treated as an ordinary include. Such a file
    // may bring several objects, so one name would not fit.
    if (entry.contains("name")) ctx.Fail("only a deferred include is given a \"name\"");
    const auto file = Locate(entry["include"].get<std::string>(), ctx);
    const Json& included = ReadCached(file);
    LoadContext inner(DisplayPathOf(file));
    if (!included.is_object() || !included.contains("objects") || included.size() != 1) {
      inner.Fail("expected an object with only \"objects\": [...]");
    }
    inner.Push("objects");
    chain_.push_back(entry["include"].get<std::string>());
    BuildObjects(included["objects"], parent, inner, depth + 1, true);
    chain_.pop_back();
    for (auto& p : inner.pending()) ctx.pending().push_back(std::move(p));
    return;
  }

  GameObject* object = nullptr;
  if (entry.contains("prefab")) {
    if (!entry["prefab"].is_string()) ctx.Fail("expected a file name after \"prefab\"");
    const auto file = Locate(entry["prefab"].get<std::string>(), ctx);
    const Json& prefab = ReadCached(file);
    LoadContext inner(DisplayPathOf(file));
    if (!prefab.is_object() || !prefab.contains("object") || prefab.size() != 1) {
      inner.Fail("expected an object with only \"object\": {...}");
    }
    inner.Push("object");
    const size_t before = CountUnder(parent);
    chain_.push_back(entry["prefab"].get<std::string>());
    // The nested call counts the object against the limit, so the prefab branch has no CountObject
    // of its own.
    BuildObject(prefab["object"], parent, inner, depth + 1);
    chain_.pop_back();
    // The overrides and fields below apply to the prefab's one object; an include may bring none or several.
    if (CountUnder(parent) != before + 1) {
      inner.Fail(Format("a prefab is one object, but this one brings {}", CountUnder(parent) - before));
    }
    // Moved before the entry's own fields are read, so that ctx already holds the prefab's
    // references when "set" replaces one of them.
    for (auto& p : inner.pending()) ctx.pending().push_back(std::move(p));
    object = &ObjectUnder(parent, before);
    ApplyObjectFields(*object, entry, ctx);
  } else {
    // A plain object must be named, while a prefab's user may leave the name out and keep the
    // prefab's.
    if (!entry.contains("name") || !entry["name"].is_string()) ctx.Fail("expected \"name\": string");
    CountObject(ctx);
    object = scene_->CreateObject(entry["name"].get<std::string>(), parent);
    ApplyObjectFields(*object, entry, ctx);
  }

  if (entry.contains("components")) {
    ctx.Push("components");
    AddComponents(*object, entry["components"], ctx);
    ctx.Pop();
  }
  // Applied after the components and before the children, so it can reach components added by this
  // same entry and objects from the prefab, but not the entry's own children.
  if (entry.contains("set")) {
    ctx.Push("set");
    ApplyOverrides(*object, entry["set"], ctx);
    ctx.Pop();
  }
  if (withChildren && entry.contains("children")) {
    ctx.Push("children");
    BuildObjects(entry["children"], &object->transform(), ctx, depth + 1);
    ctx.Pop();
  }
}

// A key that is absent changes nothing, which is how a prefab's values survive where its user does
// not give others.
void SceneLoader::ApplyObjectFields(GameObject& object, const Json& entry, LoadContext& ctx) {
  auto field = [&](const char* key, auto&& apply) {
    if (!entry.contains(key)) return;
    ctx.Push(key);
    apply(entry[key]);
    ctx.Pop();
  };
  field("name", [&](const Json& j) {
    if (!j.is_string() || j.get<std::string>().empty()) ctx.Fail("expected a non-empty name");
    const std::string name = j.get<std::string>();
    if (name.size() > kMaxNameBytes) ctx.Fail(Format("a name of at most {} bytes, not '{}'", kMaxNameBytes, Excerpt(name)));
    // Scene paths are split at '/', so an object with one in its name could not be found by path.
    if (name.find('/') != std::string::npos) ctx.Fail("a name cannot hold '/'");
    object.name = name;
  });
  field("tag", [&](const Json& j) {
    if (!j.is_string()) ctx.Fail("expected a tag string");
    const std::string tag = j.get<std::string>();
    if (tag.size() > kMaxNameBytes) ctx.Fail(Format("a tag of at most {} bytes, not '{}'", kMaxNameBytes, Excerpt(tag)));
    object.tag = tag;
  });
  field("active", [&](const Json& j) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    // During a scene build this wakes nothing, since CollectActivation keeps objects inactive
    // until Scene::Wake.
    object.SetActive(j.get<bool>());
  });
  field("position", [&](const Json& j) {
    Vec3 v;
    ReadField(v, j, ctx);
    object.transform().SetLocalPosition(v);
  });
  field("rotation", [&](const Json& j) {
    Quat q;
    ReadField(q, j, ctx);
    object.transform().SetLocalRotation(q);
  });
  field("scale", [&](const Json& j) {
    Vec3 v;
    ReadField(v, j, ctx);
    object.transform().SetLocalScale(v);
  });
}

void SceneLoader::AddComponents(GameObject& object, const Json& list, LoadContext& ctx) {
  if (!list.is_array()) ctx.Fail("expected an array of components");
  for (size_t i = 0; i < list.size(); ++i) {
    ctx.Push(std::to_string(i));
    const Json& c = list[i];
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) ctx.Fail("expected {\"type\": ...}");
    const std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = Registry::Find(typeName);
    // A type listed as inert is passed over with its fields unread, so mistakes in them go
    // unreported. A type that is registered as well is built as usual.
    if (type == nullptr && Registry::IsInert(typeName)) {
      ctx.Pop();
      continue;
    }
    if (type == nullptr) {
      // Pushed just for the error, so that it points at the "type" key and not at the whole
      // component.
      ctx.Push("type");
      ctx.Fail(Format("unknown component type '{}'", Excerpt(typeName)));
    }
    Component* component = object.AddComponentOfType(*type);
    if (component == nullptr) ctx.Fail(Format("a second {} on one object", typeName));
    // Set before the fields are read, so the context knows which object they belong to.
    ctx.self = &object;
    ReadComponentFields(*component, c, ctx);
    ctx.Pop();
  }
}

void SceneLoader::ApplyOverrides(GameObject& object, const Json& set, LoadContext& ctx) {
  // {"Path/To/Child#Type": {...}} or {"Type": {...}}: fields of a component of the prefab's objects.
  if (!set.is_object()) ctx.Fail("expected {\"Type\": {\"field\": value}}");
  for (const auto& [key, fields] : set.items()) {
    ctx.Push(key);
    // The key is split at its first '#': "Body/Hand#Lamp" gives the child path "Body/Hand" and the
    // type "Lamp". Without a '#' the path stays empty and the whole key is the type, meant for the
    // object itself.
    std::string childPath;
    std::string typeName = key;
    if (const auto hash = key.find('#'); hash != std::string::npos) {
      childPath = key.substr(0, hash);
      typeName = key.substr(hash + 1);
    }
    Transform* t = object.transform().Find(childPath);
    if (t == nullptr) ctx.Fail(Format("no child '{}' in this object", Excerpt(childPath)));
    // The child path has been checked by now, so a wrong path is an error even for an inert type;
    // only the field values are ignored.
    if (Registry::Find(typeName) == nullptr && Registry::IsInert(typeName)) {
      if (!fields.is_object()) ctx.Fail("expected {\"field\": value}");
      ctx.Pop();
      continue;
    }
    Component* component = t->gameObject().GetComponentByTypeName(typeName);
    if (component == nullptr) ctx.Fail(Format("'{}' has no {}", t->gameObject().Path(), Excerpt(typeName)));
    if (!fields.is_object()) ctx.Fail("expected {\"field\": value}");
    ctx.self = &t->gameObject();
    ReadComponentFields(*component, fields, ctx);
    ctx.Pop();
  }
}

}  // namespace rw
