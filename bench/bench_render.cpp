// Frame time of the render test scene at 1280x720 with 300 more lit, shadow-casting objects, about 200 particles,
// the turning sky and the full interface; vsync off and no frame cap. Run it under Xvfb or SDL_VIDEODRIVER=offscreen:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render [--frames 600] [--screenshot out.png]
// Each measured frame is timed on its own, and the figures are its distribution (the median and the tail, as the
// game's frame goals are), which a mean over repetitions would hide; the benchmark's own time is the mean frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunFigures.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStartup.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRenderer.h"

namespace {

// Prepares a rendered scene, then runs it one frame at a time and reports how the frame times
// spread. The scene is loaded first, because the steps that switch parts off or set button states
// look its objects up by path. Before each frame the loop turns the sky and sways the camera.
// After the warm-up it collects three samples a frame: elapsed time, processor time of this thread
// and processor time of the whole process. The options parsed at the start decide the scene's
// load, the window size and the number of frames.
struct BenchOptions {
  int frames = 600;
  int warmup = 60;
  int objects = 300;
  int width = 1280;
  int height = 720;
  // Empty means that no screenshot is requested.
  std::string screenshot;
  // Parts left out, to see what each one costs.
  bool shadows = true;
  bool sky = true;
  bool ui = true;
};

// Compares every argument with the known flags and ignores those it does not know. The index is
// not moved past a value, so a value is itself compared with the flags on the next pass. Text that
// is not a number reads as 0 and is raised to the minimum: "--frames abc" measures 1 frame, which
// keeps the sample lists from being empty.
BenchOptions Parse(int argc, char** argv) {
  BenchOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--no-shadows") o.shadows = false;
    if (a == "--no-sky") o.sky = false;
    if (a == "--no-ui") o.ui = false;
    // Comes after the switches that take no value, so those still work as the last argument, while
    // a flag that lacks its value is ignored.
    if (i + 1 >= argc) break;
    const std::string v = argv[i + 1];
    if (a == "--frames") o.frames = std::max(1, std::atoi(v.c_str()));
    if (a == "--objects") o.objects = std::max(0, std::atoi(v.c_str()));
    if (a == "--width") o.width = std::max(160, std::atoi(v.c_str()));
    if (a == "--height") o.height = std::max(120, std::atoi(v.c_str()));
    if (a == "--screenshot") o.screenshot = v;
  }
  return o;
}

// A field of mixed shapes around the layout, so batching sees several meshes and culling has work to do.
void AddObjects(rw::Engine& engine, int count) {
  const rw::PrimitiveShape shapes[] = {rw::PrimitiveShape::Box, rw::PrimitiveShape::Sphere,
                                       rw::PrimitiveShape::Cylinder, rw::PrimitiveShape::Capsule};
  const rw::Color colors[] = {{0.9f, 0.35f, 0.3f, 1}, {0.3f, 0.7f, 0.9f, 1}, {0.95f, 0.8f, 0.3f, 1},
                              {0.5f, 0.85f, 0.45f, 1}, {0.75f, 0.5f, 0.9f, 1}};
  const int columns = 20;
  for (int i = 0; i < count; ++i) {
    auto* go = engine.scene().CreateObject("Bench" + std::to_string(i));
    // Columns run from -14.25 to 14.25, centred on x = 0. The default 300 objects fill 15 rows,
    // with z from -4 to 17.
    const float x = static_cast<float>(i % columns) * 1.5f - 14.25f;
    const float z = static_cast<float>(i / columns) * 1.5f - 4;
    go->transform().SetPosition({x, 0.5f + 0.3f * static_cast<float>(i % 3), z});
    go->transform().SetEulerAngles({0, static_cast<float>(i * 17 % 360), 0});
    go->transform().SetLocalScale(rw::Vec3(0.6f));
    auto* filter = go->AddComponent<rw::MeshFilter>();
    // Four shapes and five colours pair up in 20 ways, as many as there are columns, so each
    // column keeps one shape and one colour down all its rows.
    filter->shape = shapes[i % 4];
    auto* r = go->AddComponent<rw::MeshRenderer>();
    r->color = colors[i % 5];
  }
}

// Only turns parts off; what the scene file sets stays as it is otherwise. An object missing from
// the scene is skipped, but a Sun that is found must carry a Light and a Main Camera a Camera,
// since the component is used without a check.
void Switch(rw::Engine& engine, const BenchOptions& bench) {
  rw::Scene& scene = engine.scene();
  if (auto* sun = scene.FindByPath("/Sun"); sun != nullptr && !bench.shadows) sun->GetComponent<rw::Light>()->shadows = false;
  if (auto* camera = scene.FindByPath("/Main Camera"); camera != nullptr && !bench.sky) {
    camera->GetComponent<rw::Camera>()->clearFlags = rw::ClearFlags::SolidColor;
  }
  if (auto* canvas = scene.FindByPath("/Canvas"); canvas != nullptr && !bench.ui) canvas->SetActive(false);
}

// Sets the button states directly instead of through pointer input, and skips a button the scene
// does not have.
void ShowButtonLooks(rw::Engine& engine) {
  if (auto* b = engine.scene().FindByPath("/Canvas/Panel/Hovered")) b->GetComponent<rw::Button>()->hovered = true;
  if (auto* b = engine.scene().FindByPath("/Canvas/Panel/Pressed")) b->GetComponent<rw::Button>()->pressed = true;
}

// Reads a POSIX clock in milliseconds: 2 s and 500,000,000 ns give 2500. For the processor-time
// clocks used here, the cost of a frame is the difference between two readings.
double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

using rw::Percentile;

std::string Name(const BenchOptions& bench) {
  std::string name = "Frame/" + std::to_string(bench.width) + "x" + std::to_string(bench.height) + "/" +
                     std::to_string(bench.objects) + "_objects";
  if (!bench.shadows) name += "/no_shadows";
  if (!bench.sky) name += "/no_sky";
  if (!bench.ui) name += "/no_ui";
  return name;
}

void Frames(benchmark::State& state, rw::Engine& engine, rw::Renderer& renderer, const BenchOptions& bench) {
  rw::GameObject* cameraObject = engine.scene().FindByPath("/Main Camera");
  auto prepare = [&] {
    const double t = rw::Time::Now();
    rw::RenderSettings::Skybox().SetFloat("_Rotation", static_cast<float>(t * 50));
    if (cameraObject != nullptr) {
      // A slow sway, so culling and the shadow map follow a moving view.
      cameraObject->transform().SetEulerAngles({17, static_cast<float>(12 * std::sin(t * 0.5)), 0});
    }
  };
  for (int frame = 0; frame < bench.warmup; ++frame) {
    prepare();
    engine.RunFrame();
  }

  const auto frames = static_cast<size_t>(state.max_iterations);
  std::vector<double> times;
  std::vector<double> cpu;  // of this thread: the rest of a frame is waiting for the driver's threads
  std::vector<double> all;  // of every thread: the work, whatever else the machine is doing
  times.reserve(frames);
  cpu.reserve(frames);
  all.reserve(frames);
  using Clock = std::chrono::steady_clock;
  const long long allocationsBefore = bench::allocations.load();
  for (auto _ : state) {
    prepare();
    if (times.size() + 1 == frames && !bench.screenshot.empty()) renderer.RequestScreenshot(bench.screenshot);
    const auto start = Clock::now();
    const double cpuStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double allStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    engine.RunFrame();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    cpu.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
    all.push_back(CpuMs(CLOCK_PROCESS_CPUTIME_ID) - allStart);
  }
  // The last frame's screenshot allocates its image and file: not a steady frame.
  const auto allocations = static_cast<double>(bench::allocations.load() - allocationsBefore);

  const std::pair<const char*, double> percentiles[] = {{"median_ms", 0.5}, {"p99_ms", 0.99}, {"max_ms", 1.0},
                                                        {"p10_ms", 0.1},    {"p25_ms", 0.25}, {"p75_ms", 0.75},
                                                        {"p90_ms", 0.9}};
  for (const auto& [name, p] : percentiles) state.counters[name] = Percentile(times, p);
  // Processor time a frame (median).
  state.counters["cpu_thread_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_all_ms"] = Percentile(all, 0.5);
  state.counters["heap_allocs"] = allocations;
  state.counters["allocs/frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);

  const rw::RenderStats& s = renderer.stats();
  char label[256];
  std::snprintf(label, sizeof label,
                "last frame: %d lit draw calls for %d instances (%lld triangles), %d shadow draw calls for %d casters"
                " (%lld triangles), %d particles%s",
                s.drawCalls, s.instances, static_cast<long long>(s.triangles), s.shadowDrawCalls, s.shadowCasters,
                static_cast<long long>(s.shadowTriangles), s.particles,
                bench.screenshot.empty() ? "" : "; the allocations include the screenshot");
  state.SetLabel(label);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const BenchOptions bench = Parse(argc, argv);
  rw::Log::SetStderrLevel(rw::LogLevel::Warn);
  rw::EngineOptions options;
  options.fixedDt = 1.0 / 60.0;  // the simulation advances the same way on every run
  options.maxFps = 0;
  options.seed = 1;
  rw::Engine engine(options);

  rw::DisplayOptions display;
  display.width = bench.width;
  display.height = bench.height;
  display.vsync = false;
  display.contentDir = engine.options().contentDir;
  std::string error;
  if (rw::StartRendering(engine, display, error) == nullptr) {
    std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    return 1;
  }
  auto* renderer = engine.Find<rw::Renderer>();
  rw::AddInterfaceOverlay(*renderer);
  try {
    engine.LoadSceneFile("scenes/RenderTest.json", "RenderTest", -1);
  } catch (const rw::ContentError& e) {
    std::fprintf(stderr, "bench_render: %s\n", e.what());
    return 1;
  }
  AddObjects(engine, bench.objects);
  Switch(engine, bench);
  ShowButtonLooks(engine);

  // One window for the whole process, as the game has: every run of the benchmark draws into it.
  benchmark::RegisterBenchmark(Name(bench).c_str(),
                               [&](benchmark::State& state) { Frames(state, engine, *renderer, bench); })
      ->Iterations(bench.frames)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
