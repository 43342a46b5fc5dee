// A headless world with one physics step per frame, and the pieces physics tests build levels from.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/EngineFixture.h"

// Runs a function every FixedUpdate or Update: forces, movers and probes written inline in a test.
class Driver : public rw::Component {
 public:
  std::function<void()> fixed;
  std::function<void()> frame;
  void FixedUpdate() override {
    if (fixed) fixed();
  }
  void Update() override {
    if (frame) frame();
  }
};

// Writes every contact callback as "<Phase> <other object>" with the physics step it arrived in.
class ContactLog : public rw::Component {
 public:
  std::vector<std::string> lines;
  std::vector<rw::Collision> collisions;  // as received, for the contact details
  void OnTriggerEnter(rw::Collider& other) override { Add("TriggerEnter", other); }
  void OnTriggerStay(rw::Collider& other) override { Add("TriggerStay", other); }
  void OnTriggerExit(rw::Collider& other) override { Add("TriggerExit", other); }
  void OnCollisionEnter(const rw::Collision& c) override { Add("CollisionEnter", c); }
  void OnCollisionStay(const rw::Collision& c) override { Add("CollisionStay", c); }
  void OnCollisionExit(const rw::Collision& c) override { Add("CollisionExit", c); }
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line ? 1 : 0;
    return n;
  }
  // The lines other than stays: what entered and left, in order.
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      if (l.find("Stay") == std::string::npos) out.push_back(l);
    }
    return out;
  }

 private:
  void Add(const char* phase, const rw::Collider& other) { lines.push_back(std::string(phase) + " " + other.name()); }
  void Add(const char* phase, const rw::Collision& c) {
    lines.push_back(std::string(phase) + " " + c.gameObject().name);
    collisions.push_back(c);
  }
};

class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override { engine.SetFixedFrameTime(rw::Time::kFixedDeltaTime); }

  // Frames of exactly one physics step each.
  void Steps(int count) { engine.RunFrames(count); }
  void Seconds(float seconds) { Steps(static_cast<int>(seconds / rw::Time::kFixedDeltaTime + 0.5f)); }

  rw::GameObject* Box(const std::string& name, const rw::Vec3& position, const rw::Vec3& size,
                      rw::GameObject* parent = nullptr) {
    auto* go = Make(name, parent);
    go->transform().SetPosition(position);
    go->AddComponent<rw::BoxCollider>()->size = size;
    return go;
  }
  // A 20 × 20 floor whose top is at y = 0.
  rw::GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {20, 1, 20}); }

  rw::GameObject* Ball(const std::string& name, const rw::Vec3& position, float radius = 0.5f) {
    auto* go = Make(name);
    go->tag = "Player";
    go->transform().SetPosition(position);
    go->AddComponent<rw::SphereCollider>()->radius = radius;
    go->AddComponent<rw::Rigidbody>();
    return go;
  }

  static rw::Rigidbody& Body(rw::GameObject* go) { return *go->GetComponent<rw::Rigidbody>(); }
  static rw::Vec3 Pos(rw::GameObject* go) { return go->transform().position(); }
  static Driver& Drive(rw::GameObject* go) { return *go->AddComponent<Driver>(); }
};
