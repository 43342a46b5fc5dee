// Scene objects: activation, paths and components.
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace rw {

// Implements the parts of a scene object that need the full Scene and Component types. The object
// owns its components, while the scene is told of every activation change and added component so
// that it can react. Lookups by name and by index scan the component list in the order of adding.
GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Deferred content is built while the object still counts as inactive; the refresh comes last so
  // that it sees the new flag.
  if (active) scene_->BuildDeferred(*this);
  activeSelf_ = active;
  scene_->RefreshActivation(*this);
}

std::string GameObject::Path() const {
  std::string path = "/" + name;
  // Walks up to the root, prepending each name: "/Child" becomes "/Root/Child".
  for (const Transform* p = transform_.parent(); p != nullptr; p = p->parent()) {
    path.insert(0, "/" + p->gameObject().name);
  }
  return path;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->type().name == typeName) return c.get();
  }
  // A base type by name ("Graphic" for an Image) is found through the registry's type.
  if (const TypeInfo* info = Registry::Find(typeName)) {
    for (const auto& c : components_) {
      const Component& component = *c;
      if (std::type_index(typeid(component)) == info->type) return c.get();
    }
  }
  return nullptr;
}

int GameObject::ComponentIndex(const Component* c) const {
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i].get() == c) return static_cast<int>(i);
  }
  // Also the answer for null or for a component of another object.
  return -1;
}

Component* GameObject::AddComponentOfType(const TypeInfo& type) {
  if (type.singlePerObject) {
    for (const auto& c : components_) {
      // A component awaiting destruction does not count, so its replacement can be added before it
      // is gone.
      if (&c->type() == &type && !c->destroyPending_) {
        Log::Warn("{}: already has a {}; a second one is refused", Path(), type.name);
        return nullptr;
      }
    }
  }
  std::unique_ptr<Component> component = type.create();
  // Owner and type are set before the scene hears of the component, as code it runs then may use
  // them.
  component->owner_ = this;
  component->type_ = &type;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  scene_->OnComponentAdded(*this, *raw);
  return raw;
}

}  // namespace rw
