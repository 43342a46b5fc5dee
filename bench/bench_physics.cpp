// Physics cost: a ball rolled by a turning moment over a 2,000-triangle floor among 100 kinematic movers and
// 20 triggers, one physics step per frame, nothing drawn. Reports steps per second beside its goal: 20,000 on one
// core. A longer run: --benchmark_min_time=SECONDS.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr int kColumns = 25;  // 25 × 40 quads: 2,000 triangles
constexpr int kRows = 40;
constexpr float kFloorSize = 40;
constexpr int kMovers = 100;
constexpr int kTriggers = 20;

// A floor of gentle waves, so the ball meets many different triangles.
rw::MeshData WavyFloor() {
  rw::MeshData mesh;
  for (int r = 0; r <= kRows; ++r) {
    for (int c = 0; c <= kColumns; ++c) {
      const float x = (static_cast<float>(c) / kColumns - 0.5f) * kFloorSize;
      const float z = (static_cast<float>(r) / kRows - 0.5f) * kFloorSize;
      mesh.positions.push_back({x, 0.15f * std::sin(x * 0.5f) * std::cos(z * 0.4f), z});
    }
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const uint32_t i = static_cast<uint32_t>(r * (kColumns + 1) + c);
      const uint32_t below = i + kColumns + 1;
      mesh.indices.insert(mesh.indices.end(), {i, below, i + 1, i + 1, below, below + 1});
    }
  }
  return mesh;
}

// Slides its object back and forth along x in Update, as the level's movers do.
class Slider : public rw::Component {
 public:
  rw::Vec3 origin{0};
  float phase = 0;
  void Update() override {
    const float t = static_cast<float>(rw::Time::Now()) + phase;
    transform().SetPosition(origin + rw::Vec3(1.5f * std::sin(t), 0, 0));
  }
};

// Rolls the ball by a turning moment whose direction turns slowly, so it circles the floor, and probes the ground
// below it every step as the ball's own control does.
class Roller : public rw::Component {
 public:
  rw::Rigidbody* body = nullptr;
  int triggers = 0;
  int grounded = 0;
  void Start() override { body = GetComponent<rw::Rigidbody>(); }
  void FixedUpdate() override {
    const float a = static_cast<float>(rw::Time::Now()) * 0.4f;
    const rw::Vec3 move(std::cos(a), 0, std::sin(a));
    body->AddTorque({move.z * 5, 0, -move.x * 5});
    if (rw::Physics::Raycast(transform().position(), {0, -1, 0}, 1)) ++grounded;
    if (transform().position().y < -5) transform().SetPosition({0, 1, 0});
  }
  void OnTriggerEnter(rw::Collider&) override { ++triggers; }
};

constexpr double kGoalStepsPerSecond = 20000;

// The scene is built and settled before the clock starts, so a run measures steady steps only.
class RollingBall : public benchmark::Fixture {
 public:
  using benchmark::Fixture::SetUp;
  using benchmark::Fixture::TearDown;
  void SetUp(benchmark::State&) override {
    rw::Log::SetStderrLevel(rw::LogLevel::Warn);
    rw::EngineOptions options;
    options.headless = true;
    options.fixedDt = rw::Time::kFixedDeltaTime;
    engine = std::make_unique<rw::Engine>(options);
    auto& scene = engine->scene();

    scene.CreateObject("Floor")->AddComponent<rw::MeshCollider>()->SetMesh(WavyFloor());
    for (int i = 0; i < kMovers; ++i) {
      auto* mover = scene.CreateObject("Mover" + std::to_string(i));
      auto* slider = mover->AddComponent<Slider>();
      slider->origin = {static_cast<float>(i % 10) * 4 - 18, 0.4f, static_cast<float>(i / 10) * 4 - 18};
      slider->phase = static_cast<float>(i);
      mover->transform().SetPosition(slider->origin);
      mover->AddComponent<rw::BoxCollider>()->size = {1, 0.5f, 1};
      mover->AddComponent<rw::Rigidbody>()->isKinematic = true;
    }
    for (int i = 0; i < kTriggers; ++i) {
      auto* zone = scene.CreateObject("Zone" + std::to_string(i));
      const float a = static_cast<float>(i) * 6.2831853f / kTriggers;
      zone->transform().SetPosition({8 * std::cos(a), 0.5f, 8 * std::sin(a)});
      auto* box = zone->AddComponent<rw::BoxCollider>();
      box->size = {1.5f, 2, 1.5f};
      box->isTrigger = true;
    }
    auto* ball = scene.CreateObject("Ball");
    ball->transform().SetPosition({0, 1, 0});
    ball->AddComponent<rw::SphereCollider>()->radius = 0.5f;
    ball->AddComponent<rw::Rigidbody>()->mass = 1;
    roller = ball->AddComponent<Roller>();

    engine->RunFrames(100);  // settle and warm up
  }
  void TearDown(benchmark::State&) override { engine.reset(); }

  std::unique_ptr<rw::Engine> engine;
  Roller* roller = nullptr;
};

BENCHMARK_DEFINE_F(RollingBall, OneStepAFrame)(benchmark::State& state) {
  const auto* world = engine->Find<rw::PhysicsWorld>();
  const uint64_t before = world->stepCount();
  const int triggersBefore = roller->triggers;
  const int groundedBefore = roller->grounded;
  for (auto _ : state) engine->RunFrame();
  const auto stepped = static_cast<double>(world->stepCount() - before);
  state.counters["steps/s"] = benchmark::Counter(stepped, benchmark::Counter::kIsRate);
  state.counters["goal"] = kGoalStepsPerSecond;
  // That the ball really rolled the course: it keeps to the ground and crosses the trigger zones.
  state.counters["on_ground"] = (roller->grounded - groundedBefore) / stepped;
  state.counters["trigger_entries"] = roller->triggers - triggersBefore;
}
BENCHMARK_REGISTER_F(RollingBall, OneStepAFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

}  // namespace

// Not BENCHMARK_MAIN: ./rollway.sh bench hands every benchmark the same options, and those of the drawing
// benchmarks (--frames ...) are not this one's to refuse.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
