// Frame time of the render test scene at 1280x720 with 300 more lit, shadow-casting objects, about 200 particles,
// the turning sky and the full interface; vsync off and no frame cap. Run it under Xvfb or SDL_VIDEODRIVER=offscreen:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/h-render-rel/bench_render [--frames 600] [--screenshot out.png]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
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
  // A null result means that rendering did not start; the reason is then in error and the program
  // ends with status 1.
  if (rw::StartRendering(engine, display, error) == nullptr) {
    std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    return 1;
  }
  // Looked up only after StartRendering has succeeded, because the pointer is used unchecked from
  // here on.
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
  rw::GameObject* cameraObject = engine.scene().FindByPath("/Main Camera");

  long long allocationsBefore = 0;
  std::vector<double> times;
  std::vector<double> cpu;  // of this thread: the rest of a frame is waiting for the driver's threads
  std::vector<double> all;  // of every thread: the work, whatever else the machine is doing
  // Room for every sample is taken up front, so the vectors do not grow, and allocate, during the
  // counted frames.
  times.reserve(static_cast<size_t>(bench.frames));
  cpu.reserve(static_cast<size_t>(bench.frames));
  all.reserve(static_cast<size_t>(bench.frames));
  using Clock = std::chrono::steady_clock;
  for (int frame = 0; frame < bench.warmup + bench.frames; ++frame) {
    const double t = rw::Time::Now();
    // Driven by engine time, which moves in fixed steps, so a given frame shows the same sky and
    // camera angle on each run.
    rw::RenderSettings::Skybox().SetFloat("_Rotation", static_cast<float>(t * 50));
    if (cameraObject != nullptr) {
      // A slow sway, so culling and the shadow map follow a moving view.
      cameraObject->transform().SetEulerAngles({17, static_cast<float>(12 * std::sin(t * 0.5)), 0});
    }
    const bool last = frame == bench.warmup + bench.frames - 1;
    // Must be requested before the last RunFrame, which is frame 659 with the default 60 warm-up
    // and 600 measured frames.
    if (last && !bench.screenshot.empty()) renderer->RequestScreenshot(bench.screenshot);
    // Read just before the first measured frame. From then on the count also takes in the loop's
    // own work between frames, such as setting the sky and camera, which the timers leave out.
    if (frame == bench.warmup) allocationsBefore = bench::allocations.load();
    const auto start = Clock::now();
    const double cpuStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double allStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    engine.RunFrame();
    // Elapsed time is taken before the processor clocks are read again, so those closing reads are
    // not part of it.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (frame >= bench.warmup) {
      times.push_back(ms);
      cpu.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
      all.push_back(CpuMs(CLOCK_PROCESS_CPUTIME_ID) - allStart);
    }
  }
  // The last frame's screenshot allocates its image and file: not a steady frame.
  const long long allocations = bench::allocations.load() - allocationsBefore;
  const rw::RenderStats& s = renderer->stats();
  double sum = 0;
  for (double t : times) sum += t;
  std::printf("bench_render %dx%d, %d frames: median %.2f ms, p99 %.2f ms, mean %.2f ms, max %.2f ms\n", bench.width,
              bench.height, bench.frames, Percentile(times, 0.5), Percentile(times, 0.99),
              sum / static_cast<double>(times.size()), Percentile(times, 1.0));
  std::printf("  p10 %.2f, p25 %.2f, p75 %.2f, p90 %.2f ms\n", Percentile(times, 0.1), Percentile(times, 0.25),
              Percentile(times, 0.75), Percentile(times, 0.9));
  std::printf("  processor time a frame (median): this thread %.2f ms, all threads %.2f ms\n", Percentile(cpu, 0.5),
              Percentile(all, 0.5));
  std::printf("  heap allocations (operator new) in the measured frames: %lld%s\n", allocations,
              bench.screenshot.empty() ? "" : " (the screenshot included)");
  std::printf("  last frame: %d lit draw calls for %d instances (%lld triangles), %d shadow draw calls for %d casters"
              " (%lld triangles), %d particles\n",
              s.drawCalls, s.instances, static_cast<long long>(s.triangles), s.shadowDrawCalls, s.shadowCasters,
              static_cast<long long>(s.shadowTriangles), s.particles);
  return 0;
}
