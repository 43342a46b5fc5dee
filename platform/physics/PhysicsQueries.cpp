// Questions asked of the physics world: ray casts and the collider outlines of the debug view.
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rw {
namespace {

// Bullet needs a finite ray; nothing in a level is this far away.
constexpr float kFarthestRay = 100000;
// A full circle takes 16 lines and a half circle 8, so both turn 22.5 degrees per line.
constexpr int kCircleSegments = 16;

// Keeps the nearest hit on a surface facing the ray. The inherited closest fraction starts at 1,
// the end of the ray, and shrinks with each accepted hit.
class NearestHit : public btCollisionWorld::RayResultCallback {
 public:
  NearestHit(const btVector3& direction, bool hitTriggers) : direction_(direction), hitTriggers_(hitTriggers) {}

  // Bullet's group and mask test comes first; after it, triggers are told apart by their lack of
  // contact response.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!RayResultCallback::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return hitTriggers_ || object->hasContactResponse();
  }

  // The returned fraction is where Bullet cuts off the rest of the search, so a rejected hit must
  // return the old value; returning its own would hide surfaces behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A ray leaving a collider it started in, or starting inside one, does not hit it.
    if (normal.length2() < btScalar(1e-12) || normal.dot(direction_) >= 0 || r.m_hitFraction <= 0) {
      return m_closestHitFraction;
    }
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal_ = normal.normalized();
    // For a compound shape Bullet reports the child's index here, which ColliderAt turns into a
    // member. Without shape info, -1 leads to the first member.
    child_ = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }

  btVector3 normal_{0, 0, 0};
  int child_ = -1;

 private:
  // Unit length, pointing along the ray; a surface faces the ray when its normal has a negative
  // dot product with this.
  btVector3 direction_;
  bool hitTriggers_;
};

// Gathers what Bullet draws for a collision object, with round shapes kept to a few circles.
class LineCollector : public btIDebugDraw {
 public:
  // Keeps a reference to the caller's list, which must outlive the collector.
  explicit LineCollector(std::vector<PhysicsDebugLine>& out) : out_(out) {}

  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    out_.push_back({ToRw(from), ToRw(to), Color(color.x(), color.y(), color.z(), 1)});
  }
  // Draws one circle in each plane spanned by two of the object's axes, 48 lines in all.
  void drawSphere(btScalar radius, const btTransform& t, const btVector3& color) override {
    const btVector3 axes[3] = {t.getBasis().getColumn(0), t.getBasis().getColumn(1), t.getBasis().getColumn(2)};
    for (int i = 0; i < 3; ++i) Circle(t.getOrigin(), axes[i] * radius, axes[(i + 1) % 3] * radius, color);
  }
  // Each end gets a full circle and two half circles, and four straight lines join the ends: 2 *
  // (16 + 8 + 8) + 4 = 68 lines.
  void drawCapsule(btScalar radius, btScalar halfHeight, int upAxis, const btTransform& t,
                   const btVector3& color) override {
    const btVector3 up = t.getBasis().getColumn(upAxis);
    const btVector3 side1 = t.getBasis().getColumn((upAxis + 1) % 3) * radius;
    const btVector3 side2 = t.getBasis().getColumn((upAxis + 2) % 3) * radius;
    for (const btScalar end : {halfHeight, -halfHeight}) {
      const btVector3 centre = t.getOrigin() + up * end;
      Circle(centre, side1, side2, color);
      // The sign bends the half circles outwards, up at the top end and down at the bottom.
      Circle(centre, side1, up * radius * (end > 0 ? 1 : -1), color, true);
      Circle(centre, side2, up * radius * (end > 0 ? 1 : -1), color, true);
    }
    for (const btVector3& side : {side1, -side1, side2, -side2}) {
      drawLine(t.getOrigin() + up * halfHeight + side, t.getOrigin() - up * halfHeight + side, color);
    }
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char* text) override { Log::Warn("physics debug view: {}", text); }
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int) override {}
  int getDebugMode() const override { return DBG_DrawWireframe; }

 private:
  // Expects a and b to be perpendicular and as long as the radius. The curve starts at centre + a
  // and passes centre + b a quarter turn later; a half circle ends at centre - a.
  void Circle(const btVector3& centre, const btVector3& a, const btVector3& b, const btVector3& color,
              bool half = false) {
    const int segments = half ? kCircleSegments / 2 : kCircleSegments;
    const btScalar span = half ? SIMD_PI : SIMD_2_PI;
    btVector3 last = centre + a;
    for (int i = 1; i <= segments; ++i) {
      const btScalar angle = span * static_cast<btScalar>(i) / static_cast<btScalar>(segments);
      const btVector3 next = centre + a * std::cos(angle) + b * std::sin(angle);
      drawLine(last, next, color);
      last = next;
    }
  }

  std::vector<PhysicsDebugLine>& out_;
};

}  // namespace

// Returns whether something was hit and fills hit only then; hit may be null when the caller needs
// just the answer.
bool PhysicsWorldImpl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                               bool hitTriggers) {
  // An infinite length is allowed and is cut to kFarthestRay below; NaN has to be refused here
  // because the comparison with zero would let it through.
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
    Log::Warn("physics: refused a ray cast with a non-finite origin, direction or length");
    return false;
  }
  const float length = glm::length(direction);
  if (length < 1e-6f || maxDistance <= 0) return false;
  const float distance = std::min(maxDistance, kFarthestRay);
  // Transforms changed since the last step must reach Bullet before the cast. Sync queues the
  // objects it moves, and RefreshBounds then updates their boxes, without which the broadphase
  // would look for them at their old places.
  Sync();
  RefreshBounds(false);
  const btVector3 unit = ToBt(direction / length);
  const btVector3 from = ToBt(origin);
  const btVector3 to = from + unit * distance;
  NearestHit result(unit, hitTriggers);
  world_->rayTest(from, to, result);
  if (!result.hasHit()) return false;
  const ColliderSlot* slot = ColliderAt(result.m_collisionObject, result.child_);
  if (slot == nullptr) return false;
  if (hit != nullptr) {
    hit->point = ToRw(from.lerp(to, result.m_closestHitFraction));
    hit->normal = ToRw(result.normal_);
    // The fraction runs along the shortened ray: 0.25 of a 50 unit cast is a distance of 12.5.
    hit->distance = result.m_closestHitFraction * distance;
    hit->collider = slot->collider;
    hit->rigidbody = slot->body != nullptr ? slot->body->rigidbody : nullptr;
  }
  return true;
}

std::vector<PhysicsDebugLine> PhysicsWorldImpl::DebugLines() {
  Sync();
  std::vector<PhysicsDebugLine> lines;
  LineCollector collector(lines);
  world_->setDebugDrawer(&collector);
  const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* object = objects[i];
    // A body without colliders carries the empty shape and has nothing to draw.
    if (object->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) continue;
    btVector3 color(0.6f, 0.6f, 0.6f);
    // Tested first because triggers also carry a static or kinematic flag. Triggers come out
    // green, kinematic objects blue, dynamic ones orange and static ones grey.
    if (!object->hasContactResponse()) {
      color = btVector3(0.2f, 0.9f, 0.3f);
    } else if (object->isKinematicObject()) {
      color = btVector3(0.3f, 0.5f, 1.0f);
    } else if (!object->isStaticObject()) {
      color = btVector3(1.0f, 0.6f, 0.1f);
    }
    world_->debugDrawObject(object->getWorldTransform(), object->getCollisionShape(), color);
  }
  // The collector lives on this stack frame, so the world must let go of it before returning.
  world_->setDebugDrawer(nullptr);
  return lines;
}

}  // namespace rw
