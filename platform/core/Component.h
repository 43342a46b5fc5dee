// The base of every behaviour: hooks called by the engine, each only while the component is enabled and its
// object is active in the hierarchy.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace rw {

class Collider;
class Collision;

class Component : public LifeTokenOwner {
 public:
  Component() = default;
  ~Component() override = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Creation step: once, when the object is first active after load, clone or AddComponent.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // First-frame step: once, before the first Update.
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
  // The animator's inverse-kinematics pass, for components on an object with an animator.
  virtual void OnAnimatorIK(int layer) { (void)layer; }
  virtual void OnApplicationQuit() {}
  // A scene load asked for could not be made (broken content, an unknown name): the running scene stays, and its
  // components hear which one failed, at the end of the frame, so that whoever showed a loading screen takes it down.
  virtual void OnSceneLoadFailed(const std::string& scene) { (void)scene; }
  virtual void OnDestroy() {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  const std::string& name() const { return owner_->name; }
  const std::string& tag() const { return owner_->tag; }
  bool CompareTag(std::string_view t) const { return owner_->CompareTag(t); }
  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy() && !destroyed_; }
  const TypeInfo& type() const { return *type_; }
  int executionOrder() const;

  // Runs the routine at once up to its first wait; refused (with a warning) while the object is inactive.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // Calls one of this component's hooks (Update, a contact, a routine step, a button's operation...). An exception
  // from it is logged once, with the object's path, the component and the hook, and the component is disabled and
  // its routines ended: one faulty behaviour must not end the game, and the frame goes on.
  template <class Fn>
  void RunHook(std::string_view hook, Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      Fault(hook, e.what());
    } catch (...) {
      Fault(hook, "an exception of an unknown type");
    }
  }
  // What RunHook does on an exception; also for the routine scheduler, which catches them itself.
  void Fault(std::string_view hook, std::string_view what);
  bool faulted() const { return faulted_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool destroyed_ = false;
  bool destroyPending_ = false;
  bool faulted_ = false;
};

}  // namespace rw
