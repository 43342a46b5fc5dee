// A list of every live object of a type, kept by a member of the object, so the renderer walks its few component
// types instead of the whole scene each frame.
#pragma once

#include <algorithm>
#include <vector>

namespace rw {

template <class T>
class InstanceList {
 public:
  explicit InstanceList(T* self) : self_(self) { Storage().push_back(self); }
  ~InstanceList() { std::erase(Storage(), self_); }
  InstanceList(const InstanceList&) = delete;
  InstanceList& operator=(const InstanceList&) = delete;

  // In creation order.
  static const std::vector<T*>& All() { return Storage(); }

 private:
  static std::vector<T*>& Storage() {
    static std::vector<T*> list;
    return list;
  }
  T* self_;
};

// The first of the type that is enabled on an active object, or null.
template <class T>
T* FirstActive() {
  for (T* t : InstanceList<T>::All()) {
    if (t->isActiveAndEnabled()) return t;
  }
  return nullptr;
}

}  // namespace rw
