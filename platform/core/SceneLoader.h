// Builds scenes from JSON files under content/: objects, components with their fields, included files and
// prefabs; references are resolved once the whole scene is built.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Registry.h"

namespace rw {

class Scene;
class GameObject;
class Transform;

// Reads and parses a content file (comments allowed); errors name the file, line and column.
Json ReadJsonFile(const std::filesystem::path& file);

// A load given up because a signal asked the game to quit; the running scene stays as it was.
class LoadStopped : public ContentError {
 public:
  using ContentError::ContentError;
};

class SceneLoader {
 public:
  // A check of built content that the loader cannot judge by itself (a level's required pieces). It is given each
  // top-level object of each file (the scene's roots, the objects an include brings) once references are resolved,
  // and returns the problems it found; any problem fails the build with the file's name.
  using ContentCheck = std::function<std::vector<std::string>(GameObject& fileRoot)>;
  // Game code adds its checks once, at start-up (a static registration beside the check).
  static bool AddCheck(ContentCheck check);

  explicit SceneLoader(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

  // Builds the file's objects into the scene, which must be empty or in building mode. The scene is left in
  // building mode; Scene::Wake() brings it to life. Throws ContentError.
  void Build(Scene& scene, const std::filesystem::path& relativeFile);

  // The children of an object made by a deferred include, built into its live scene under it, their references
  // resolved and the content checks run on it. Throws ContentError; what was built is taken away again.
  void BuildDeferredChildren(GameObject& object, const std::filesystem::path& file);

 private:
  // `fileTop`: the list is a file's own "objects", whose entries the content checks are given.
  void BuildObjects(const Json& list, Transform* parent, LoadContext& ctx, int depth, bool fileTop = false);
  void BuildObject(const Json& entry, Transform* parent, LoadContext& ctx, int depth, bool withChildren = true);
  // {"include": FILE, "deferred": true, "name": NAME}: the file's one object now (`text`), inactive and without its
  // children, which the scene builds the first time the object is activated. `ctx` is the including file's.
  void BuildDeferredInclude(const std::filesystem::path& file, const std::string& text, const Json& entry,
                            Transform* parent, LoadContext& inner, LoadContext& ctx, int depth);
  // The same include when its file cannot be read (missing, a directory, a FIFO, unreadable): an empty inactive
  // object of the include's name (the file's stem without one), logged now, whose build when shown fails with why.
  void BuildUnreadableInclude(const Json& entry, const std::filesystem::path& file, const std::string& problem,
                              Transform* parent, LoadContext& ctx);
  // The one object of a deferred include's file, checked; the context is left at its place (/objects/0).
  static const Json& DeferredObject(const Json& included, LoadContext& ctx);
  // The objects made so far under `parent` (the scene's roots when null), and one of them by its index.
  size_t CountUnder(const Transform* parent) const;
  GameObject& ObjectUnder(const Transform* parent, size_t index) const;
  void ResolvePending(LoadContext& ctx) const;
  void ApplyObjectFields(GameObject& object, const Json& entry, LoadContext& ctx);
  void AddComponents(GameObject& object, const Json& list, LoadContext& ctx);
  void ApplyOverrides(GameObject& object, const Json& set, LoadContext& ctx);
  // A content file by its name in the content, refused unless it is a regular file.
  std::filesystem::path Locate(const std::string& relative, const LoadContext& ctx) const;
  // The same place, whatever is there (or not).
  std::filesystem::path LocateDeferred(const std::string& relative, const LoadContext& ctx) const;
  // Each prefab or included file is read once per build, however often it is used.
  const Json& ReadCached(const std::filesystem::path& file);
  // The file's name for messages, worked out once per build: it resolves every link on the way, and a level uses
  // hundreds of prefabs.
  const std::string& DisplayPathOf(const std::filesystem::path& file);
  // Refuses the object past the limit, naming the prefabs that led there, and stops on a quit signal.
  void CountObject(const LoadContext& ctx);

  void RunChecks() const;

  std::filesystem::path contentDir_;
  Scene* scene_ = nullptr;
  // The top-level objects built from each file, for the content checks.
  std::vector<std::pair<GameObject*, std::string>> fileRoots_;
  std::map<std::filesystem::path, Json> files_;
  std::map<std::filesystem::path, std::string> displayPaths_;
  // The prefab and include files being built, outermost first, as the content names them.
  std::vector<std::string> chain_;
  size_t objects_ = 0;
};

}  // namespace rw
