// A scene object: name, tag, activation, a transform in the hierarchy, and its components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace rw {

// Holds a named node of the scene tree together with the components attached to it. The typed
// lookups scan the component list with dynamic_cast, and the child searches recurse through the
// transform's children. Adding by C++ type goes through the registry to the same function as
// adding by TypeInfo. Scene and Component are friends because they share the private activation
// and lifetime flags.
class Component;
class Scene;
struct TypeInfo;

class GameObject : public LifeTokenOwner {
 public:
  GameObject(Scene& scene, std::string name);
  // Defined in the source file, where Component is a complete type, as destroying the unique_ptr
  // list requires.
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Unlike activeSelf, this starts false on a new object, and SetActive leaves its update to the
  // scene's RefreshActivation.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool IsDestroyPending() const { return destroyPending_; }
  bool IsPersistent() const { return persistent_; }

  // "/Root/Child/Grandchild".
  std::string Path() const;

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      // The cast also accepts derived classes, so asking for a base type gives the first component
      // added that derives from it.
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth first, this object first; inactive objects are included only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search for its whole subtree, not just for itself.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    // One vector is passed down the recursion, so results come in depth-first order, each object
    // before its children.
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  int ComponentIndex(const Component* c) const;

  // Adds and, when the object is active, wakes the component at once. Returns null for a second component of a
  // type that allows only one per object.
  template <class T>
  T* AddComponent() {
    // The static_cast relies on the registered type's create() making a T; a null from a refused
    // second component passes through unchanged.
    return static_cast<T*>(AddComponentOfType(TypeFor<T>()));
  }
  Component* AddComponentOfType(const TypeInfo& type);

 private:
  friend class Scene;
  friend class Component;
  // Only declared here because Registry.h is included after the class; the body follows that
  // include.
  template <class T>
  static const TypeInfo& TypeFor();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_.children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  // Not owned; set from a reference in the constructor, so the scene must outlive its use here.
  Scene* scene_;
  Transform transform_;
  // Owns the components, so pointers handed out by the lookups are valid only while their entry
  // remains.
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool awakened_ = false;
  bool destroyPending_ = false;
  bool persistent_ = false;
  size_t slot_ = 0;
};

}  // namespace rw

#include "platform/core/Registry.h"

namespace rw {
template <class T>
const TypeInfo& GameObject::TypeFor() {
  return Registry::TypeOf<T>();
}
}  // namespace rw
