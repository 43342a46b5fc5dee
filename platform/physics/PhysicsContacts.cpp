// Contact events after each step: triggers and collisions, enter, stay and exit, in the order colliders joined.
#include <algorithm>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rw {
namespace {

// Solid surfaces closer than this touch (Bullet closes such gaps within the step); triggers need a real overlap.
constexpr btScalar kTouchDistance = btScalar(0.02);

}  // namespace

// The user index tells which slot type the user pointer holds, so it must be checked before the
// cast. A collider's own object leads to the body it belongs to, which is null for a collider
// without one; an object with neither index gives null.
BodySlot* PhysicsWorldImpl::BodyOfObject(const btCollisionObject* object) {
  if (object == nullptr) return nullptr;
  if (object->getUserIndex() == kObjectBody) return static_cast<BodySlot*>(object->getUserPointer());
  if (object->getUserIndex() == kObjectCollider) return static_cast<ColliderSlot*>(object->getUserPointer())->body;
  return nullptr;
}

// Turns a Bullet object and a child index into the collider that was touched. A body with a
// compound shape stands for several colliders, and child i is members[i] because RebuildBody adds
// them in that order. Without a compound, or with an index such as -1, the first member answers. A
// slot whose collider is gone gives null.
ColliderSlot* PhysicsWorldImpl::ColliderAt(const btCollisionObject* object, int childIndex) const {
  if (object == nullptr) return nullptr;
  if (object->getUserIndex() == kObjectCollider) {
    auto* slot = static_cast<ColliderSlot*>(object->getUserPointer());
    return slot->collider != nullptr ? slot : nullptr;
  }
  if (object->getUserIndex() != kObjectBody) return nullptr;
  const auto* body = static_cast<const BodySlot*>(object->getUserPointer());
  if (body->members.empty()) return nullptr;
  ColliderSlot* slot = body->members.front();
  if (body->compound && childIndex >= 0 && static_cast<size_t>(childIndex) < body->members.size()) {
    slot = body->members[static_cast<size_t>(childIndex)];
  }
  return slot->collider != nullptr ? slot : nullptr;
}

namespace {

// A dynamic body answers with the velocity Step saved before simulating, so handlers learn how
// fast things met and not how they moved once the contact was solved. Kinematic bodies and moved
// colliders use their current Bullet velocity; everything else counts as still.
Vec3 VelocityOf(const ColliderSlot& slot) {
  if (slot.body != nullptr) {
    return ToRw(slot.body->kinematic ? slot.body->body->getLinearVelocity() : slot.body->stepVelocity);
  }
  if (!slot.object) return Vec3(0);
  if (const auto* body = btRigidBody::upcast(slot.object.get()); body != nullptr && slot.moving) {
    return ToRw(body->getLinearVelocity());
  }
  return Vec3(0);
}

}  // namespace

// Works in two passes: the touching points go into raw_, sorted by collider pair, then each run of
// equal pairs becomes one Pair in current_. DeliverContacts compares that list with the previous
// one.
void PhysicsWorldImpl::GatherContacts() {
  raw_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* objectA = m->getBody0();
    const btCollisionObject* objectB = m->getBody1();
    const bool trigger = !objectA->hasContactResponse() || !objectB->hasContactResponse();
    // A positive distance is a gap. Two solids 0.01 apart count as touching, while a trigger at
    // the same distance does not.
    const btScalar limit = trigger ? btScalar(0) : kTouchDistance;
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > limit) continue;
      ColliderSlot* a = ColliderAt(objectA, p.m_index0);
      ColliderSlot* b = ColliderAt(objectB, p.m_index1);
      if (a == nullptr || b == nullptr || a == b) continue;
      if (a->body != nullptr && a->body == b->body) continue;  // a body's own trigger
      ContactPoint cp;
      // The two surfaces rarely meet exactly, so the reported point lies midway between them.
      cp.point = ToRw((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
      cp.normal = ToRw(p.m_normalWorldOnB);  // from B towards A: as A sees it
      cp.separation = p.getDistance();
      // The collider with the lower order is a in each pair, whichever way round Bullet stored it;
      // otherwise one pair could look like two. The normal flips with the swap and so still points
      // towards a.
      if (b->collider->order_ < a->collider->order_) {
        std::swap(a, b);
        cp.normal = -cp.normal;
      }
      cp.thisCollider = a->collider;
      cp.otherCollider = b->collider;
      raw_.push_back({a, b, cp});
    }
  }
  // Sorting brings the points of one pair together, which the grouping below relies on. Being
  // stable, it keeps Bullet's order among points of the same pair.
  std::stable_sort(raw_.begin(), raw_.end(), [](const RawContact& x, const RawContact& y) {
    if (x.a->collider->order_ != y.a->collider->order_) return x.a->collider->order_ < y.a->collider->order_;
    return x.b->collider->order_ < y.b->collider->order_;
  });
  current_.clear();
  for (size_t i = 0; i < raw_.size(); ++i) {
    const RawContact& r = raw_[i];
    // Pairs (1,2), (1,2), (1,3) in raw_ become two entries: first 0 with count 2, and first 2 with
    // count 1.
    if (!current_.empty() && current_.back().a == r.a->collider && current_.back().b == r.b->collider) {
      ++current_.back().count;
      continue;
    }
    Pair pair;
    pair.a = r.a->collider;
    pair.b = r.b->collider;
    pair.trigger = r.a->isTrigger() || r.b->isTrigger();
    // An index into raw_, so it holds only until the next gather refills that list.
    pair.first = i;
    pair.count = 1;
    pair.velocityA = VelocityOf(*r.a);
    pair.velocityB = VelocityOf(*r.b);
    current_.push_back(pair);
  }
}

// Merges two lists sorted by the same key. A pair only in current_ enters, one only in previous_
// exits, and one in both stays. With previous (1,2), (1,4) and current (1,2), (1,3), the events
// are Stay (1,2), Enter (1,3), Exit (1,4).
void PhysicsWorldImpl::DeliverContacts() {
  events_.clear();
  size_t i = 0;
  size_t j = 0;
  // By the colliders' order, then collisions before triggers.
  auto key = [](const Pair& p) { return std::tuple(p.a->order_, p.b->order_, p.trigger); };
  while (i < current_.size() || j < previous_.size()) {
    if (j == previous_.size() || (i < current_.size() && key(current_[i]) < key(previous_[j]))) {
      events_.push_back({Phase::Enter, current_[i++]});
    } else if (i == current_.size() || key(previous_[j]) < key(current_[i])) {
      Pair gone = previous_[j++];
      // The old range refers to a raw_ that has since been refilled, so an exit carries no contact
      // points.
      gone.count = 0;
      events_.push_back({Phase::Exit, gone});
    } else {
      // The current pair is sent, not the previous one, because its range matches the points now
      // in raw_.
      events_.push_back({Phase::Stay, current_[i++]});
      ++j;
    }
  }
  // Updated before any handler runs, so that ExitAllOf, when called from a handler, also finds the
  // pairs that entered in this step.
  previous_ = current_;
  // Handlers may disable colliders (their exits go out at once) or start another delivery: work on a copy.
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) {
    // An earlier handler in this loop may have cost a collider its slot; its pending Enter or Stay
    // is then dropped, while exits still go out.
    if (e.phase != Phase::Exit && (e.pair.a->slot_ == nullptr || e.pair.b->slot_ == nullptr)) continue;
    Deliver(e);
  }
  events.clear();
  // Hands the emptied buffer back so its capacity serves the next step.
  if (events_.empty()) events_.swap(events);
}

// Ends each contact the collider has. The exits are collected and the pairs erased before a
// handler is called, so a handler that leads back here finds nothing left to end twice. With
// deliver false the pairs are simply forgotten.
void PhysicsWorldImpl::ExitAllOf(Collider& c, bool deliver) {
  std::vector<Event> exits;
  for (const Pair& p : previous_) {
    if (p.a != &c && p.b != &c) continue;
    Pair gone = p;
    gone.count = 0;
    exits.push_back({Phase::Exit, gone});
  }
  if (exits.empty()) return;
  std::erase_if(previous_, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
  if (!deliver) return;
  for (const Event& e : exits) Deliver(e);
}

void PhysicsWorldImpl::Deliver(const Event& e) {
  DeliverTo(*e.pair.a, *e.pair.b, e, true);
  DeliverTo(*e.pair.b, *e.pair.a, e, false);
}

// Builds the event as self sees it: other is the opposite collider, and normals and relative
// velocity are turned round when self is the pair's b.
void PhysicsWorldImpl::DeliverTo(Collider& self, Collider& other, const Event& e, bool selfIsA) {
  // The collider's own object hears of it, and the body's object when the collider sits below it.
  GameObject* receivers[2] = {&self.gameObject(), nullptr};
  // When body and collider share one object the second receiver stays null, so its components hear
  // the event once.
  if (const Rigidbody* body = self.attachedRigidbody(); body != nullptr && &body->gameObject() != receivers[0]) {
    receivers[1] = &body->gameObject();
  }
  Collision collision(other, other.attachedRigidbody());
  if (!e.pair.trigger) {
    collision.contacts_.reserve(e.pair.count);
    for (size_t k = 0; k < e.pair.count; ++k) {
      // A copy, because raw_ keeps a's view and the call for the other side reads the same points.
      ContactPoint cp = raw_[e.pair.first + k].point;
      if (!selfIsA) {
        cp.normal = -cp.normal;
        std::swap(cp.thisCollider, cp.otherCollider);
      }
      collision.contacts_.push_back(cp);
    }
    // The other's velocity as seen from self. If a moves at 3 along x and b rests, a is told -3
    // and b is told 3.
    collision.relativeVelocity_ = selfIsA ? e.pair.velocityB - e.pair.velocityA : e.pair.velocityA - e.pair.velocityB;
  }
  for (GameObject* object : receivers) {
    if (object == nullptr) continue;
    // Components added by a handler wait for the next event; none is removed before the end of the frame.
    const size_t count = object->components().size();
    for (size_t k = 0; k < count; ++k) {
      Component* c = object->components()[k].get();
      // Asked just before each call, since a handler run earlier in the loop may have disabled
      // this component.
      if (!c->isActiveAndEnabled()) continue;
      if (e.pair.trigger) {
        switch (e.phase) {
          case Phase::Enter: c->RunHook("OnTriggerEnter", [&] { c->OnTriggerEnter(other); }); break;
          case Phase::Stay: c->RunHook("OnTriggerStay", [&] { c->OnTriggerStay(other); }); break;
          case Phase::Exit: c->RunHook("OnTriggerExit", [&] { c->OnTriggerExit(other); }); break;
        }
      } else {
        switch (e.phase) {
          case Phase::Enter: c->RunHook("OnCollisionEnter", [&] { c->OnCollisionEnter(collision); }); break;
          case Phase::Stay: c->RunHook("OnCollisionStay", [&] { c->OnCollisionStay(collision); }); break;
          case Phase::Exit: c->RunHook("OnCollisionExit", [&] { c->OnCollisionExit(collision); }); break;
        }
      }
    }
  }
}

}  // namespace rw
