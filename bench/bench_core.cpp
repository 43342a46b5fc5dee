// Engine core costs: one frame with 10,000 active components, and loading and waking a 5,000-object scene.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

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

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Takes a copy, so sorting leaves the caller's samples in order. An even count yields the upper
// middle value: 10 loads give index 5, the sixth smallest. The list must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

RW_COMPONENT(Spin) {}

int main() {
  using Clock = std::chrono::steady_clock;
  rw::Log::SetStderrLevel(rw::LogLevel::Warn);
  rw::EngineOptions options;
  options.headless = true;
  options.fixedDt = 1.0 / 60.0;

  {
    rw::Engine engine(options);
    // 1000 groups, each with a Spin of its own and nine children with one, make the 10,000.
    for (int i = 0; i < 1000; ++i) {
      auto* parent = engine.scene().CreateObject("Group" + std::to_string(i));
      for (int j = 0; j < 9; ++j) engine.scene().CreateObject("Item", &parent->transform())->AddComponent<Spin>();
      parent->AddComponent<Spin>();
    }
    engine.RunFrames(10);
    std::vector<double> frames;
    // Reserved before the counter is read, so storing the samples adds nothing to the allocation
    // count.
    frames.reserve(300);
    const long long allocationsBefore = bench::allocations.load();
    for (int i = 0; i < 300; ++i) {
      const auto t0 = Clock::now();
      engine.RunFrame();
      frames.push_back(Seconds(Clock::now() - t0) * 1000);
    }
    const long long allocations = bench::allocations.load() - allocationsBefore;
    std::printf("frame with 10000 active components (each turning its transform): median %.3f ms, %lld heap"
                " allocations in 300 frames\n",
                Median(frames), allocations);
  }

  const auto dir = std::filesystem::temp_directory_path() / "rollway-bench-core";
  std::filesystem::create_directories(dir / "scenes");
  {
    rw::Json objects = rw::Json::array();
    for (int i = 0; i < 500; ++i) {
      rw::Json children = rw::Json::array();
      for (int j = 0; j < 9; ++j) {
        // Here only the children carry a Spin, so the 5,000 objects hold 4,500 components.
        children.push_back({{"name", "Item" + std::to_string(j)},
                            {"position", {j, 0, i}},
                            {"components", {{{"type", "Spin"}, {"speed", j}}}}});
      }
      objects.push_back({{"name", "Group" + std::to_string(i)}, {"children", children}});
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the first load.
    std::ofstream(dir / "scenes/big.json") << rw::Json{{"objects", objects}}.dump();
  }
  std::vector<double> loads;
  for (int i = 0; i < 10; ++i) {
    rw::EngineOptions o = options;
    o.contentDir = dir;
    // A new engine for each pass, built before the clock starts, so its construction is not timed.
    rw::Engine engine(o);
    const auto t0 = Clock::now();
    engine.LoadSceneFile("scenes/big.json", "Big", 0);
    loads.push_back(Seconds(Clock::now() - t0) * 1000);
    if (engine.scene().objectCount() != 5000) std::printf("unexpected object count %zu\n", engine.scene().objectCount());
  }
  std::printf("load and wake a 5000-object scene file: median %.1f ms\n", Median(loads));
  std::filesystem::remove_all(dir);
  return 0;
}
