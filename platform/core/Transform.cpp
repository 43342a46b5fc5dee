// Transform math and hierarchy edits.
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace rw {
namespace {
// Each transform stores its pose relative to its parent, and world values are worked out on demand
// by walking up the parent chain, so no cached matrix can go stale. World setters convert into the
// parent's space and end in the local setters, which refuse non-finite input and stamp the
// transform from this shared counter. SetParent updates both ends of the parent link before it
// tells the scene.
uint64_t g_versionCounter = 0;
}

std::weak_ptr<char> Transform::LifeToken() const { return owner_->LifeToken(); }

void Transform::Touch() { version_ = ++g_versionCounter; }

// A parent's move does not touch its children, so the newest stamp on the chain is taken. With 5
// here and 9 on the parent the result is 9; the next change to either gives a larger number,
// because all transforms share the counter.
uint64_t Transform::version() const {
  uint64_t v = version_;
  for (const Transform* p = parent_; p != nullptr; p = p->parent_) v = std::max(v, p->version_);
  return v;
}

void Transform::SetLocalPosition(const Vec3& p) {
  if (!IsFinite(p)) {
    Log::Warn("{}: refused a non-finite position", owner_->Path());
    return;
  }
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(const Quat& q) {
  // A quaternion of almost no length has no direction, and normalising it would divide by nearly
  // zero.
  if (!IsFinite(q) || glm::length(q) < 1e-6f) {
    Log::Warn("{}: refused a non-finite rotation", owner_->Path());
    return;
  }
  localRotation_ = glm::normalize(q);
  Touch();
}

void Transform::SetLocalScale(const Vec3& s) {
  if (!IsFinite(s)) {
    Log::Warn("{}: refused a non-finite scale", owner_->Path());
    return;
  }
  localScale_ = s;
  Touch();
}

// Points are scaled first, then rotated, then moved. With scale 2, no rotation and position 5, a
// local 1 lands at 7; moving first would give 12.
Mat4 Transform::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 Transform::LocalToWorld() const {
  return parent_ != nullptr ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

// Needs non-zero scales along the whole chain, since a flattened matrix has no inverse.
Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

// An object's own rotation and scale do not move its origin, so only the parent's matrix is
// applied.
Vec3 Transform::position() const {
  return parent_ != nullptr ? Vec3(parent_->LocalToWorld() * Vec4(localPosition_, 1)) : localPosition_;
}

Quat Transform::rotation() const {
  return parent_ != nullptr ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// A plain product per axis that leaves rotation out, so it is only approximate for a rotated child
// under an unevenly scaled parent.
Vec3 Transform::lossyScale() const { return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& p) {
  if (parent_ == nullptr) {
    SetLocalPosition(p);
    return;
  }
  // Under a parent at x 10 with scale 2, world x 14 becomes local x 2.
  SetLocalPosition(Vec3(parent_->WorldToLocal() * Vec4(p, 1)));
}

void Transform::SetRotation(const Quat& q) {
  if (parent_ == nullptr) {
    SetLocalRotation(q);
    return;
  }
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }

void Transform::Translate(const Vec3& delta, Space space) {
  // Only the rotation is applied for Self, so the object's scale does not stretch the distance.
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = EulerToQuat(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    const Quat world = rotation();
    SetRotation(r * world);
  }
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const auto& siblings = parent_ != nullptr ? parent_->children_ : std::vector<Transform*>();
  if (parent_ == nullptr) {
    const auto& roots = owner_->scene().roots();
    auto it = std::find(roots.begin(), roots.end(), owner_);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(it - siblings.begin());
}

// A transform counts as a child of itself, which is how SetParent also refuses to make an object
// its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Empty parts and "." are skipped, so "A//B" equals "A/B". Among children of the same name the
// first wins, and ".." above the top gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at->parent_;
      if (at == nullptr) return nullptr;
      continue;
    }
    const Transform* next = nullptr;
    for (const Transform* child : at->children_) {
      if (child->owner_->name == part) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent != nullptr && newParent->IsChildOf(*this)) {
    Log::Warn("{}: refused to become a child of its own descendant", owner_->Path());
    return;
  }
  if (newParent != nullptr && &newParent->owner_->scene() != &owner_->scene()) {
    Log::Warn("{}: refused a parent from another scene", owner_->Path());
    return;
  }
  // Read before the links change, because these getters go through the current parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  Transform* oldParent = parent_;
  if (parent_ != nullptr) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  parent_ = newParent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : Vec3(1);
    // The clamp avoids dividing by zero and the sign restores mirroring: world 6 under parent -2
    // gives 6 / 2 * -1 = -3, and -3 * -2 is 6 again.
    SetLocalScale(worldScale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) * glm::sign(parentScale));
  }
  // Needed even when the local values are kept, since a new parent changes the world pose.
  Touch();
  owner_->scene().OnReparented(*owner_, oldParent);
}

}  // namespace rw
