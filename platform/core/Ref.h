// Weak handles: a reference kept beyond the current call reads as none once its object is destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace rw {

// Every engine object carries a life token; handles watch it.
class LifeTokenOwner {
 public:
  LifeTokenOwner() : token_(std::make_shared<char>(0)) {}
  LifeTokenOwner(const LifeTokenOwner&) : token_(std::make_shared<char>(0)) {}
  LifeTokenOwner& operator=(const LifeTokenOwner&) { return *this; }
  virtual ~LifeTokenOwner() = default;
  std::weak_ptr<char> LifeToken() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null handle reads naturally as nullptr
  Ref(T* object) { Reset(object); }  // NOLINT: handles are made from pointers everywhere
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {  // NOLINT
    Reset(other.get());
  }

  T* get() const { return (ptr_ != nullptr && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }  // NOLINT

  // True for a handle that once pointed at something that is now gone.
  bool IsDangling() const { return ptr_ != nullptr && token_.expired(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  void Reset(T* object) {
    ptr_ = object;
    token_ = object != nullptr ? object->LifeToken() : std::weak_ptr<char>();
  }

  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

// A scene's one answerer of its kind (its controller, its countdown): the first to claim the slot keeps it while it
// lives, and a later one (a second level's copy, a clone) leaves it alone.
template <class T, class U>
void ClaimFirst(Ref<T>& slot, U* candidate) {
  if (!slot) slot = candidate;
}

}  // namespace rw
