// Lists of the live objects of a type, kept by a member of each object. A list belongs to the running engine, so
// the renderer walks its few component types instead of the whole scene, and two engines never see each other's.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace rw {

template <class T>
class InstanceList {
 public:
  // Joins the list at once, or only from Join() (a control that counts while it is enabled).
  explicit InstanceList(T* self, bool join = true) : self_(self), list_(EngineLocal<Storage>()) {
    if (join) Join();
  }
  ~InstanceList() { Leave(); }
  InstanceList(const InstanceList&) = delete;
  InstanceList& operator=(const InstanceList&) = delete;

  void Join() {
    if (std::find(list_->items.begin(), list_->items.end(), self_) == list_->items.end()) list_->items.push_back(self_);
  }
  void Leave() { std::erase(list_->items, self_); }

  // The running engine's, in the order they joined.
  static const std::vector<T*>& All() { return EngineLocal<Storage>()->items; }

 private:
  struct Storage {
    std::vector<T*> items;
  };
  T* self_;
  // The list this one joined, kept even if another engine is running when it goes.
  std::shared_ptr<Storage> list_;
};

// The first of the type that is enabled on an active object, or null.
template <class T>
T* FirstActive() {
  for (T* t : InstanceList<T>::All()) {
    if (t->isActiveAndEnabled()) return t;
  }
  return nullptr;
}

// The active one made last: what a scene sets for all, one of its parts built later (a level) can override.
template <class T>
T* LastActive() {
  const auto& all = InstanceList<T>::All();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->isActiveAndEnabled()) return *it;
  }
  return nullptr;
}

}  // namespace rw
