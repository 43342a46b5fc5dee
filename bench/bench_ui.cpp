// Cost of the interface alone: UiRenderer::Draw of a full menu-and-HUD canvas (40 panels, 12 buttons with labels,
// 20 texts, sprites-free) at 1280x720, with glFinish so the GPU part counts, and of one ButtonAt hit-test.
//   SDL_VIDEODRIVER=offscreen build/bench/bench_ui [--frames 600]
// Each drawn frame is timed on its own and reported by its median and 99th percentile; the benchmark's own time is
// the mean frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/RunFigures.h"
#include "platform/os/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/UiRenderer.h"
#include "tests/UiBuild.h"

namespace {

using Clock = std::chrono::steady_clock;
// Canvas size, window size and the size handed to Draw and ButtonAt all come from this one value,
// so the positions in Build and HitTest share one coordinate range.
constexpr rw::Vec2 kScreen{1280, 720};

void Build(rw::Scene& scene) {
  rw::GameObject* canvas = MakePointCanvas(scene, "Canvas", kScreen);
  for (int i = 0; i < 40; ++i) {
    // x runs from 16 to 1264 in steps of 32, so forty panels 28 wide fill the 1280 width with gaps
    // of 4.
    auto* image = MakeUiRect(*canvas, "Panel" + std::to_string(i), {32.0f * static_cast<float>(i) + 16, 700}, {28, 28})
                      ->AddComponent<rw::Image>();
    image->color = {0.2f, 0.3f + 0.01f * static_cast<float>(i), 0.5f, 0.8f};
    image->cornerRadius = 6;
  }
  for (int i = 0; i < 12; ++i) {
    // Six to a row: button 7 has column 1 and row 1, which puts it at (320, 300).
    rw::GameObject* b = MakeUiRect(*canvas, "Button" + std::to_string(i),
                             {120.0f + 200.0f * static_cast<float>(i % 6), 200.0f + 100.0f * static_cast<float>(i / 6)},
                             {180, 70});
    b->AddComponent<rw::Image>()->cornerRadius = 16;
    b->AddComponent<rw::Button>();
    auto* label = MakeUiRect(*b, "Label", {90, 35}, {180, 70})->AddComponent<rw::Text>();
    label->text = "Level " + std::to_string(i + 1);
    label->fontSize = 26;
  }
  for (int i = 0; i < 20; ++i) {
    // y runs from 400 to 666; the step of 14 is less than the height of 20, so neighbouring
    // rectangles overlap.
    auto* t = MakeUiRect(*canvas, "Text" + std::to_string(i), {640, 400.0f + 14.0f * static_cast<float>(i)}, {1200, 20})
                  ->AddComponent<rw::Text>();
    t->text = "Roll the ball through the level and reach the finish before the countdown ends.";
    t->fontSize = 14;
  }
}

using rw::Percentile;

// Holds references only: the objects are locals of main and must outlive the benchmark runs.
struct Interface {
  rw::Engine& engine;
  rw::UiRenderer& renderer;
  rw::Window& window;
};

void Draw(benchmark::State& state, const Interface& ui) {
  auto draw = [&] { ui.renderer.Draw(ui.engine.scene(), kScreen, ui.window.DrawableSize()); };
  for (int f = 0; f < 30; ++f) {  // the first frames bake glyphs
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    // Finishing each warm-up frame leaves none of its GPU work queued to be counted in the first
    // measured one.
    glFinish();
  }
  std::vector<double> drawMs;
  std::vector<double> submitMs;
  // Room for every sample up front, so the vectors don't grow in the middle of the measured loop.
  drawMs.reserve(static_cast<size_t>(state.max_iterations));
  submitMs.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    // The clear call stays out of the benchmark's own time, as it does out of the samples, whose
    // start is taken after it.
    state.PauseTiming();
    glClear(GL_COLOR_BUFFER_BIT);
    state.ResumeTiming();
    const auto start = Clock::now();
    draw();
    // Taken before glFinish, so the difference between the two samples of a frame is the wait for
    // the GPU.
    const auto submitted = Clock::now();
    glFinish();
    drawMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    submitMs.push_back(std::chrono::duration<double, std::milli>(submitted - start).count());
  }
  state.counters["median_ms"] = Percentile(drawMs, 0.5);
  state.counters["p99_ms"] = Percentile(drawMs, 0.99);
  // Of which building and submitting the quads.
  state.counters["submit_median_ms"] = Percentile(submitMs, 0.5);
  const auto stats = ui.renderer.lastStats();
  state.SetLabel(std::to_string(stats.quads) + " quads in " + std::to_string(stats.drawCalls) + " draw calls");
}

// Along the first row of buttons and the gaps between them.
void HitTest(benchmark::State& state, const Interface& ui) {
  int i = 0;
  int found = 0;
  for (auto _ : state) {
    // x sweeps 120 to 1119 and starts over. Buttons 180 wide repeat every 200, so a full sweep
    // covers five repeats and hits on about 900 of 1000 points, or 0.9 in the counter.
    found += rw::ButtonAt(ui.engine.scene(), {120.0f + static_cast<float>(i++ % 1000), 200}, kScreen) != nullptr;
  }
  state.counters["hits"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int frames = 600;
  // Initialize has already removed the library's own flags. The rest is read as flag and value
  // pairs, so a last flag without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    // Text that isn't a number reads as 0 and is raised to 10.
    if (std::string(argv[i]) == "--frames") frames = std::max(10, std::atoi(argv[i + 1]));
  }
  rw::EngineOptions options;
  options.headless = true;
  rw::Engine engine(options);
  rw::WindowSettings settings;
  settings.width = static_cast<int>(kScreen.x);
  settings.height = static_cast<int>(kScreen.y);
  settings.vsync = false;
  std::string error;
  auto window = rw::Window::Open(settings, error);
  if (!window) {
    std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    return 1;
  }
  Build(engine.scene());
  // Declared after the window, so it is destroyed first, while the window still exists; Init
  // likewise has to follow the opening of the window, which brings the GL context.
  rw::UiRenderer renderer;
  if (!renderer.Init()) return 1;

  const Interface ui{engine, renderer, *window};
  // The fixed iteration count makes the number of samples equal to frames, and real time is used
  // because waiting in glFinish need not show up as processor time.
  benchmark::RegisterBenchmark("InterfaceDraw/1280x720", [&](benchmark::State& state) { Draw(state, ui); })
      ->Iterations(frames)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  // No iteration count here: the library repeats the short hit-test until its timing is steady
  // enough to report.
  benchmark::RegisterBenchmark("ButtonAt", [&](benchmark::State& state) { HitTest(state, ui); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
