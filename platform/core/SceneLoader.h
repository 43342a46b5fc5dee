// Builds scenes from JSON files under content/: objects, components with their fields, included files and
// prefabs; references are resolved once the whole scene is built.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Registry.h"

namespace rw {

class Scene;
class GameObject;
class Transform;

// Reads and parses a content file (comments allowed); errors name the file, line and column.
Json ReadJsonFile(const std::filesystem::path& file);

class SceneLoader {
 public:
  explicit SceneLoader(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

  // Builds the file's objects into the scene, which must be empty or in building mode. The scene is left in
  // building mode; Scene::Wake() brings it to life. Throws ContentError.
  void Build(Scene& scene, const std::filesystem::path& relativeFile);

 private:
  void BuildObjects(const Json& list, Transform* parent, LoadContext& ctx, int depth);
  void BuildObject(const Json& spec, Transform* parent, LoadContext& ctx, int depth);
  void ApplyObjectFields(GameObject& object, const Json& spec, LoadContext& ctx, bool isPrefabUse);
  void AddComponents(GameObject& object, const Json& list, LoadContext& ctx);
  void ApplyOverrides(GameObject& object, const Json& set, LoadContext& ctx);
  std::filesystem::path Locate(const std::string& relative, const LoadContext& ctx) const;

  std::filesystem::path contentDir_;
  Scene* scene_ = nullptr;
};

}  // namespace rw
