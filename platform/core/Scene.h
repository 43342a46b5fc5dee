// The loaded scene: owns every object, keeps the hierarchy, activation, cloning and deferred destruction.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace rw {

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // A new object; active at once unless the scene is still being built.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Copies the tree of `original` (fields as declared in the registry, references inside the tree following the
  // copy), places it and wakes it. The copy keeps the original's active flag.
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Deferred to the end of the frame; the object keeps working until then.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);

  // First active object with the tag, in scene order.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  // "/Root/Child" from the top; inactive objects are found too.
  GameObject* FindByPath(std::string_view path) const;
  // Path relative to `base` ("Child/Grandchild", "../Sibling"), or absolute when it starts with '/'.
  GameObject* Resolve(std::string_view path, GameObject* base) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const;

  template <class T>
  T* FindObjectOfType() const {
    for (GameObject* root : roots_) {
      if (auto* t = root->GetComponentInChildren<T>()) return t;
    }
    return nullptr;
  }

  // Every live component that is enabled on an active object, in execution order then scene order.
  const std::vector<Component*>& OrderedComponents();
  void MarkOrderDirty() { orderDirty_ = true; }

  // Content built only when it is first shown: `build` makes the object's children, and runs the first time the
  // object is activated (before anything in it wakes). A level among many costs nothing until it is played.
  // `build` throws ContentError for broken content, having taken away what it made.
  using DeferredBuild = std::function<void(GameObject& object)>;
  void DeferChildren(GameObject& object, DeferredBuild build);
  bool HasDeferredChildren(const GameObject& object) const;
  // Builds what the object defers, now. Broken content is logged with its file and place and the object is shown
  // empty: a level the player reaches must not end the game.
  void BuildDeferred(GameObject& object);
  // Builds everything deferred, for the content checks; throws ContentError on the first broken one.
  void BuildAllDeferred();

  // Building mode: objects are made without waking; Wake() then activates the whole scene.
  void BeginBuild() { building_ = true; }
  void Wake();
  bool building() const { return building_; }

  // End of frame: runs OnDestroy and frees what Destroy asked for.
  void FlushDestroyed();
  // Tears down every object that is not kept across loads; returns the kept roots, detached from this scene.
  std::vector<std::unique_ptr<GameObject>> TearDown();
  void Adopt(std::vector<std::unique_ptr<GameObject>> keptRoots);

  // Internal to the core: activation changes and hierarchy edits.
  void RefreshActivation(GameObject& object);
  void OnReparented(GameObject& object, Transform* oldParent);
  void OnComponentAdded(GameObject& object, Component& component);

 private:
  void Store(std::unique_ptr<GameObject> object);
  DeferredBuild TakeDeferred(GameObject& object);
  std::unique_ptr<GameObject> Unstore(GameObject& object);
  void CollectActivation(GameObject& object, bool parentActive, std::vector<GameObject*>& woken,
                         std::vector<GameObject*>& slept);
  void WakeObjects(const std::vector<GameObject*>& objects);
  void SleepObject(GameObject& object);
  GameObject* CloneTree(const GameObject& original, Transform* parent, CloneMap& map);
  void DestroyNow(GameObject& object);
  void Detach(GameObject& object);

  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  std::vector<Component*> ordered_;
  std::vector<std::pair<GameObject*, DeferredBuild>> deferred_;
  bool orderDirty_ = true;
  bool building_ = false;
};

}  // namespace rw
