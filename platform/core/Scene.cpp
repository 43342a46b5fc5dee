// Object storage, activation, cloning and deferred destruction of the loaded scene.
#include "platform/core/Scene.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace rw {

// Keeps every object of a scene in one flat owning list, with the hierarchy as plain pointers
// beside it: roots_ for the tops, parent and child links below. A change of flags or links goes
// through CollectActivation, which finds the objects that switch, and then SleepObject and
// WakeObjects run their hooks. Destroy only marks and queues; FlushDestroyed later runs the hooks
// and frees. Edits here set orderDirty_, so OrderedComponents rebuilds its cached list when next
// asked. While a scene is being built nothing becomes active until Wake.
Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Objects still here at shutdown go without hooks: the engine has already run the quit step.
  for (auto& object : objects_) {
    for (auto& c : object->components_) {
      c->destroyed_ = true;
      if (Engine* engine = Engine::Current()) engine->StopRoutines(*c);
    }
  }
}

size_t Scene::objectCount() const { return objects_.size(); }

// slot_ holds the object's index in objects_, so Unstore needs no search; whatever moves an object
// within the vector must update it.
void Scene::Store(std::unique_ptr<GameObject> object) {
  object->slot_ = objects_.size();
  objects_.push_back(std::move(object));
}

// Fills the gap with the last object, so the order of objects_ means nothing. With four objects
// and slot 1 removed, the one from slot 3 moves to slot 1 and its slot_ becomes 1. Hierarchy links
// are left alone.
std::unique_ptr<GameObject> Scene::Unstore(GameObject& object) {
  const size_t slot = object.slot_;
  std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
  if (slot + 1 != objects_.size()) {
    objects_[slot] = std::move(objects_.back());
    objects_[slot]->slot_ = slot;
  }
  objects_.pop_back();
  return owned;
}

// The object is linked before the refresh, which reads parent_. While building, activation is left
// to Wake, so no hook runs on a half-made scene.
GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* object = owned.get();
  Store(std::move(owned));
  if (parent != nullptr) {
    object->transform_.parent_ = parent;
    parent->children_.push_back(&object->transform_);
  } else {
    roots_.push_back(object);
  }
  orderDirty_ = true;
  if (!building_) RefreshActivation(*object);
  return object;
}

// Updates the flags down the tree and reports just the objects that changed, running no hook. It
// also descends below an unchanged object, since a child's own flags may differ.
void Scene::CollectActivation(GameObject& object, bool parentActive, std::vector<GameObject*>& woken,
                              std::vector<GameObject*>& slept) {
  const bool should = parentActive && object.activeSelf_ && !object.destroyPending_ && !building_;
  if (should != object.activeInHierarchy_) {
    object.activeInHierarchy_ = should;
    (should ? woken : slept).push_back(&object);
  }
  for (Transform* child : object.transform_.children_) {
    CollectActivation(child->gameObject(), should, woken, slept);
  }
}

// Works out the whole change before running hooks, so the first hook already sees the new flags of
// the entire tree. Objects going to sleep are handled before any wakes.
void Scene::RefreshActivation(GameObject& object) {
  const Transform* parent = object.transform_.parent_;
  const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy_;
  std::vector<GameObject*> woken;
  std::vector<GameObject*> slept;
  CollectActivation(object, parentActive, woken, slept);
  if (woken.empty() && slept.empty()) return;
  orderDirty_ = true;
  for (GameObject* o : slept) SleepObject(*o);
  WakeObjects(woken);
}

// OnDisable is called only where enabledCalled_ shows an OnEnable to match. The flag is cleared
// before the hook, so a nested deactivation does not call it twice.
void Scene::SleepObject(GameObject& object) {
  Engine* engine = Engine::Current();
  // By index, with the size read anew: a hook may add a component and make the vector reallocate.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (engine != nullptr) engine->StopRoutines(c);
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      c.RunHook("OnDisable", [&c] { c.OnDisable(); });
    }
  }
}

// Sorts the components of all woken objects together, so execution order holds across objects.
// Each gets Awake and OnEnable back to back before the next one starts.
void Scene::WakeObjects(const std::vector<GameObject*>& objects) {
  std::vector<Component*> list;
  for (GameObject* o : objects) {
    o->awakened_ = true;
    for (auto& c : o->components_) list.push_back(c.get());
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const Component* a, const Component* b) { return a->executionOrder() < b->executionOrder(); });
  for (Component* c : list) {
    // Asked for each component in turn, and again after Awake, because an earlier hook may have
    // switched it off. One skipped before its Awake keeps awakened_ false and gets it at a later
    // wake.
    if (!c->isActiveAndEnabled()) continue;
    if (!c->awakened_) {
      c->awakened_ = true;
      c->RunHook("Awake", [c] { c->Awake(); });
    }
    if (c->isActiveAndEnabled() && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->RunHook("OnEnable", [c] { c->OnEnable(); });
    }
  }
}

// Expects parent_ to hold the new parent already. A null oldParent means the object was a root and
// must leave roots_.
void Scene::OnReparented(GameObject& object, Transform* oldParent) {
  if (oldParent == nullptr) roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
  if (object.transform_.parent_ == nullptr) roots_.push_back(&object);
  orderDirty_ = true;
  if (!building_) RefreshActivation(object);
}

// Wakes a component added to an active object. On an inactive object, or during a build,
// WakeObjects picks it up later together with its object.
void Scene::OnComponentAdded(GameObject& object, Component& component) {
  orderDirty_ = true;
  if (building_ || !object.activeInHierarchy_) return;
  if (!component.enabled_) return;
  component.awakened_ = true;
  component.RunHook("Awake", [&component] { component.Awake(); });
  if (component.isActiveAndEnabled() && !component.enabledCalled_) {
    component.enabledCalled_ = true;
    component.RunHook("OnEnable", [&component] { component.OnEnable(); });
  }
}

// building_ is cleared first, since CollectActivation holds everything inactive while it is set.
// All roots feed one list, so execution order spans the scene.
void Scene::Wake() {
  building_ = false;
  std::vector<GameObject*> woken;
  std::vector<GameObject*> slept;
  const std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots) CollectActivation(*root, true, woken, slept);
  orderDirty_ = true;
  WakeObjects(woken);
}

// Copies shape, flags and local placement; the new components' declared fields are filled in later
// by Instantiate. With a null parent the copy's top is linked nowhere, not even in roots_.
GameObject* Scene::CloneTree(const GameObject& original, Transform* parent, CloneMap& map) {
  auto owned = std::make_unique<GameObject>(*this, original.name);
  GameObject* copy = owned.get();
  Store(std::move(owned));
  copy->tag = original.tag;
  copy->activeSelf_ = original.activeSelf_;
  copy->transform_.localPosition_ = original.transform_.localPosition_;
  copy->transform_.localRotation_ = original.transform_.localRotation_;
  copy->transform_.localScale_ = original.transform_.localScale_;
  copy->transform_.Touch();
  if (parent != nullptr) {
    copy->transform_.parent_ = parent;
    parent->children_.push_back(&copy->transform_);
  }
  map.objects[&original] = copy;
  for (const auto& c : original.components_) {
    std::unique_ptr<Component> component = c->type_->create();
    component->owner_ = copy;
    component->type_ = c->type_;
    component->enabled_ = c->enabled_;
    copy->components_.push_back(std::move(component));
  }
  for (const Transform* child : original.transform_.children_) CloneTree(child->gameObject(), &copy->transform_, map);
  return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
  return Instantiate(original, original.transform_.position(), original.transform_.rotation(), parent);
}

// Two passes: first all objects, then all fields. A field that points inside the tree can follow
// the copy only once the map holds every pair.
GameObject* Scene::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  CloneMap map;
  GameObject* copy = CloneTree(original, nullptr, map);
  for (const auto& [source, target] : map.objects) {
    for (size_t i = 0; i < source->components_.size(); ++i) {
      const Component& from = *source->components_[i];
      Component& to = *target->components_[i];
      for (const FieldInfo& field : from.type_->fields) field.copy(&from, &to, map);
    }
  }
  // Linked after the cloning, because a parent inside the original's tree would otherwise lead
  // CloneTree into its own copy. It comes before the placing, so SetPosition and SetRotation work
  // with the parent in place.
  if (parent != nullptr) {
    copy->transform_.parent_ = parent;
    parent->children_.push_back(&copy->transform_);
  } else {
    roots_.push_back(copy);
  }
  copy->transform_.SetPosition(position);
  copy->transform_.SetRotation(rotation);
  orderDirty_ = true;
  RefreshActivation(*copy);
  return copy;
}

// The flag keeps a second call from queueing the object again. Nothing is switched off here, but
// CollectActivation counts a marked object as inactive.
void Scene::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingObjects_.push_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  pendingComponents_.push_back(&component);
}

// Marks the root because TearDown looks at roots only: keeping one child keeps its whole tree.
void Scene::DontDestroyOnLoad(GameObject& object) {
  Transform* root = object.transform_.root();
  root->gameObject().persistent_ = true;
}

void Scene::Detach(GameObject& object) {
  Transform* parent = object.transform_.parent_;
  if (parent != nullptr) {
    auto& list = parent->children_;
    list.erase(std::remove(list.begin(), list.end(), &object.transform_), list.end());
    object.transform_.parent_ = nullptr;
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
  }
}

void Scene::DestroyNow(GameObject& object) {
  // Hooks first, for the whole tree, while every object of it still exists.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    // Pushed in reverse to be popped in order: with children A and B, and C under A, the tree list
    // reads object, A, C, B.
    for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it) {
      stack.push_back(&(*it)->gameObject());
    }
  }
  for (GameObject* o : tree) {
    if (o->activeInHierarchy_) {
      o->activeInHierarchy_ = false;
      SleepObject(*o);
    }
  }
  Engine* engine = Engine::Current();
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      if (engine != nullptr) engine->StopRoutines(*c);
      if (c->awakened_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->RunHook("OnDestroy", [&c] { c->OnDestroy(); });
      }
      c->destroyed_ = true;
    }
  }
  Detach(object);
  // deferred_ holds bare pointers, so this tree's entries must go before its objects do.
  if (!deferred_.empty()) {
    std::erase_if(deferred_, [&](const auto& d) { return std::find(tree.begin(), tree.end(), d.first) != tree.end(); });
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    (*it)->transform_.children_.clear();
    Unstore(**it);
  }
  orderDirty_ = true;
}

// Repeats until both queues are empty, since the hooks run here may call Destroy again. Each queue
// is moved out before it is walked, so such calls fill a new one and are served later in the same
// flush.
void Scene::FlushDestroyed() {
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    std::vector<Component*> components = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (Component* c : components) {
      GameObject& owner = c->gameObject();
      bool ownerGoing = false;
      // With the owner or an ancestor marked, the component is left to DestroyNow, which handles
      // the whole tree.
      for (const Transform* t = &owner.transform_; t != nullptr; t = t->parent_) {
        ownerGoing = ownerGoing || t->gameObject().destroyPending_;
      }
      if (ownerGoing) continue;
      if (Engine* engine = Engine::Current()) engine->StopRoutines(*c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->RunHook("OnDisable", [c] { c->OnDisable(); });
      }
      if (c->awakened_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->RunHook("OnDestroy", [c] { c->OnDestroy(); });
      }
      c->destroyed_ = true;
      auto& list = owner.components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
      orderDirty_ = true;
    }
    std::vector<GameObject*> objects = std::move(pendingObjects_);
    pendingObjects_.clear();
    // An object whose ancestor also goes is freed with that ancestor.
    std::vector<GameObject*> tops;
    for (GameObject* o : objects) {
      bool ancestorGoing = false;
      for (const Transform* t = o->transform_.parent_; t != nullptr; t = t->parent_) {
        ancestorGoing = ancestorGoing || t->gameObject().destroyPending_;
      }
      if (!ancestorGoing) tops.push_back(o);
    }
    for (GameObject* o : tops) DestroyNow(*o);
  }
}

// Hands over every object of the kept trees, not just the roots, because ownership is flat; the
// links between them stay as they were for Adopt.
std::vector<std::unique_ptr<GameObject>> Scene::TearDown() {
  std::vector<GameObject*> kept;
  // A copy, as DestroyNow takes each root out of roots_ during the loop.
  const std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots) {
    if (root->persistent_) {
      kept.push_back(root);
    } else {
      root->destroyPending_ = true;
      DestroyNow(*root);
    }
  }
  pendingObjects_.clear();
  pendingComponents_.clear();
  FlushDestroyed();
  // What a kept object left unbuilt stays so: its build belongs to the content of this scene.
  deferred_.clear();
  std::vector<std::unique_ptr<GameObject>> out;
  for (GameObject* root : kept) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (Transform* child : o->transform_.children_) stack.push_back(&child->gameObject());
      out.push_back(Unstore(*o));
    }
  }
  roots_.clear();
  orderDirty_ = true;
  return out;
}

// An object without a parent becomes a root here. The activation flags are kept, so a later Wake
// does not repeat Awake or OnEnable on objects that were already active.
void Scene::Adopt(std::vector<std::unique_ptr<GameObject>> keptRoots) {
  for (auto& o : keptRoots) {
    o->scene_ = this;
    if (o->transform_.parent_ == nullptr) roots_.push_back(o.get());
    Store(std::move(o));
  }
  orderDirty_ = true;
}

// Depth first, with roots and children pushed in reverse so that scene order is kept. An inactive
// object ends its branch, since nothing below it can be active.
GameObject* Scene::FindWithTag(std::string_view tag) const {
  std::vector<const GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy_) continue;
    if (o->tag == tag) return const_cast<GameObject*>(o);
    const auto& children = o->transform_.children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy_) continue;
    if (o->tag == tag) out.push_back(o);
    const auto& children = o->transform_.children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return out;
}

// Roots may share a name, so one that lacks the rest of the path does not end the search.
// "/Root/Child" splits into "Root" and "Child"; slashes alone give null.
GameObject* Scene::FindByPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (GameObject* root : roots_) {
    if (root->name != rootName) continue;
    if (Transform* t = root->transform_.Find(rest)) return &t->gameObject();
  }
  return nullptr;
}

// A leading '/' overrides base. With no base, a relative path is looked up from the roots.
GameObject* Scene::Resolve(std::string_view path, GameObject* base) const {
  if (!path.empty() && path.front() == '/') return FindByPath(path);
  if (base == nullptr) return FindByPath(path);
  Transform* t = base->transform_.Find(path);
  return t != nullptr ? &t->gameObject() : nullptr;
}

void Scene::DeferChildren(GameObject& object, DeferredBuild build) {
  deferred_.emplace_back(&object, std::move(build));
}

bool Scene::HasDeferredChildren(const GameObject& object) const {
  return std::any_of(deferred_.begin(), deferred_.end(), [&](const auto& d) { return d.first == &object; });
}

Scene::DeferredBuild Scene::TakeDeferred(GameObject& object) {
  const auto it = std::find_if(deferred_.begin(), deferred_.end(), [&](const auto& d) { return d.first == &object; });
  if (it == deferred_.end()) return {};
  // Taken out first: the build may activate or defer other objects.
  DeferredBuild build = std::move(it->second);
  deferred_.erase(it);
  return build;
}

// The entry is removed before the build runs, so content that fails is not tried again at the next
// activation.
void Scene::BuildDeferred(GameObject& object) {
  if (deferred_.empty()) return;
  DeferredBuild build = TakeDeferred(object);
  if (!build) return;
  try {
    build(object);
  } catch (const LoadStopped& e) {
    // A signal asked the game to quit while the level was built: the next frame quits, as for a scene's load.
    Log::Info("{}: {}", object.Path(), e.what());
  } catch (const ContentError& e) {
    Log::Error("{}", e.what());
    Log::Error("{} is shown without its content", object.Path());
  }
}

// Takes the front entry each time because a build may defer more, which is then built here too.
// Unlike BuildDeferred, it lets errors through.
void Scene::BuildAllDeferred() {
  while (!deferred_.empty()) {
    GameObject& object = *deferred_.front().first;
    TakeDeferred(object)(object);
  }
}

// Returns the cache itself, so a caller's reference sees other contents after the next rebuild.
const std::vector<Component*>& Scene::OrderedComponents() {
  if (!orderDirty_) return ordered_;
  ordered_.clear();
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy_) continue;
    for (auto& c : o->components_) {
      if (c->enabled_ && !c->destroyed_) ordered_.push_back(c.get());
    }
    const auto& children = o->transform_.children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  // A stable sort keeps scene order among equals: orders 0, -5, 0 become -5, the first 0, the
  // second 0.
  std::stable_sort(ordered_.begin(), ordered_.end(),
                   [](const Component* a, const Component* b) { return a->executionOrder() < b->executionOrder(); });
  orderDirty_ = false;
  return ordered_;
}

}  // namespace rw
