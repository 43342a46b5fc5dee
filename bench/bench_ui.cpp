// Cost of the interface alone: UiRenderer::Draw of a full menu-and-HUD canvas (40 panels, 12 buttons with labels,
// 20 texts, sprites-free) at 1280x720, with glFinish so the GPU part counts, and of one ButtonAt hit-test.
//   SDL_VIDEODRIVER=offscreen build/h-ui-rel/bench_ui [--frames 600]
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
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
constexpr rw::Vec2 kScreen{1280, 720};

void Build(rw::Scene& scene) {
  rw::GameObject* canvas = MakePointCanvas(scene, "Canvas", kScreen);
  for (int i = 0; i < 40; ++i) {
    auto* image = MakeUiRect(*canvas, "Panel" + std::to_string(i), {32.0f * static_cast<float>(i) + 16, 700}, {28, 28})
                      ->AddComponent<rw::Image>();
    image->color = {0.2f, 0.3f + 0.01f * static_cast<float>(i), 0.5f, 0.8f};
    image->cornerRadius = 6;
  }
  for (int i = 0; i < 12; ++i) {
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
    auto* t = MakeUiRect(*canvas, "Text" + std::to_string(i), {640, 400.0f + 14.0f * static_cast<float>(i)}, {1200, 20})
                  ->AddComponent<rw::Text>();
    t->text = "Roll the ball through the level and reach the finish before the countdown ends.";
    t->fontSize = 14;
  }
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  for (int i = 1; i + 1 < argc; i += 2) {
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
  rw::UiRenderer renderer;
  if (!renderer.Init()) return 1;

  std::vector<double> drawMs;
  std::vector<double> cpuMs;
  for (int f = 0; f < frames + 30; ++f) {
    glClear(GL_COLOR_BUFFER_BIT);
    const auto start = Clock::now();
    renderer.Draw(engine.scene(), kScreen, window->DrawableSize());
    const auto submitted = Clock::now();
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (f >= 30) {  // the first frames bake glyphs
      drawMs.push_back(ms);
      cpuMs.push_back(std::chrono::duration<double, std::milli>(submitted - start).count());
    }
  }
  const auto stats = renderer.lastStats();

  constexpr int kHits = 2000;
  const auto hitStart = Clock::now();
  int found = 0;
  for (int i = 0; i < kHits; ++i) {
    found += rw::ButtonAt(engine.scene(), {120.0f + static_cast<float>(i % 1000), 200}, kScreen) != nullptr;
  }
  const double hitUs = std::chrono::duration<double, std::micro>(Clock::now() - hitStart).count() / kHits;

  std::printf("interface draw, %d quads in %d draw calls: median %.3f ms, p99 %.3f ms over %d frames\n",
              stats.quads, stats.drawCalls, Percentile(drawMs, 0.5), Percentile(drawMs, 0.99), frames);
  std::printf("  of which building and submitting the quads: median %.3f ms\n", Percentile(cpuMs, 0.5));
  std::printf("ButtonAt hit-test: %.2f us per call (%d hits)\n", hitUs, found);
  return 0;
}
