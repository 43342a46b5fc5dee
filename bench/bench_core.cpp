// Engine core costs: one frame with 10,000 active components, and loading and waking a 5,000-object scene. Each
// is repeated and reported by its median, as a frame or a load on a busy machine is now and then much slower.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/AllocationCounter.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// Two timings run in turn, each on engines of its own. The first builds a scene in code, steps it
// frame by frame and reads the allocation counter around the measured frames. The second writes a
// scene file to a temporary folder, loads it ten times and removes the folder. Spin gives both
// scenes their per-frame work.
class Spin : public rw::Component {
 public:
  RW_FIELDS(Spin);
  RW_FIELD(float, speed, 1);
  void Update() override { transform().Rotate({0, speed * rw::Time::DeltaTime(), 0}); }
};

rw::EngineOptions Headless() {
  rw::Log::SetStderrLevel(rw::LogLevel::Warn);
  rw::EngineOptions options;
  options.headless = true;
  options.fixedDt = 1.0 / 60.0;
  return options;
}

// 1,000 groups of ten turning objects, run a few frames first so that what the first frames set up (the components'
// Start, the frame's lists) is not counted.
class ActiveComponents : public benchmark::Fixture {
 public:
  using benchmark::Fixture::SetUp;
  using benchmark::Fixture::TearDown;
  void SetUp(benchmark::State&) override {
    engine = std::make_unique<rw::Engine>(Headless());
    for (int i = 0; i < 1000; ++i) {
      auto* parent = engine->scene().CreateObject("Group" + std::to_string(i));
      for (int j = 0; j < 9; ++j) engine->scene().CreateObject("Item", &parent->transform())->AddComponent<Spin>();
      parent->AddComponent<Spin>();
    }
    engine->RunFrames(10);
  }
  void TearDown(benchmark::State&) override { engine.reset(); }
  std::unique_ptr<rw::Engine> engine;
};

BENCHMARK_DEFINE_F(ActiveComponents, FrameWith10000)(benchmark::State& state) {
  const long long allocationsBefore = bench::allocations.load();
  for (auto _ : state) engine->RunFrame();
  // A steady frame should allocate nothing: a figure above zero is a frame that churns the heap.
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations.load() - allocationsBefore),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK_REGISTER_F(ActiveComponents, FrameWith10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// 500 groups of ten objects, each with a component and its field, in one file as a level is.
std::filesystem::path WriteBigScene() {
  const auto dir = std::filesystem::temp_directory_path() / "rollway-bench-core";
  std::filesystem::create_directories(dir / "scenes");
  rw::Json objects = rw::Json::array();
  for (int i = 0; i < 500; ++i) {
    rw::Json children = rw::Json::array();
    for (int j = 0; j < 9; ++j) {
      children.push_back({{"name", "Item" + std::to_string(j)},
                          {"position", {j, 0, i}},
                          {"components", {{{"type", "Spin"}, {"speed", j}}}}});
    }
    objects.push_back({{"name", "Group" + std::to_string(i)}, {"children", children}});
  }
  std::ofstream(dir / "scenes/big.json") << rw::Json{{"objects", objects}}.dump();
  return dir;
}

// Only the load counts: a fresh engine for each, made and torn down with the clock stopped.
void LoadAndWake5000Objects(benchmark::State& state) {
  const std::filesystem::path dir = WriteBigScene();
  rw::EngineOptions options = Headless();
  options.contentDir = dir;
  size_t objects = 5000;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<rw::Engine>(options);
    state.ResumeTiming();
    engine->LoadSceneFile("scenes/big.json", "Big", 0);
    state.PauseTiming();
    if (engine->scene().objectCount() != 5000) objects = engine->scene().objectCount();
    engine.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
  if (objects != 5000) state.SkipWithError(("unexpected object count " + std::to_string(objects)).c_str());
}
BENCHMARK(LoadAndWake5000Objects)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

RW_COMPONENT(Spin) {}

// Not BENCHMARK_MAIN: ./rollway.sh bench hands every benchmark the same options, and those of the drawing
// benchmarks (--frames ...) are not this one's to refuse.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
