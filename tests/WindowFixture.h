// An engine with a real window and renderer under SDL_VIDEODRIVER=offscreen (no display needed); the test is
// skipped where no GL context can be made.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/os/Window.h"
#include "platform/render/Renderer.h"
#include "tests/EngineFixture.h"

class WindowTest : public EngineTest {
 protected:
  void OpenWindow(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    rw::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    std::string error;
    auto window = rw::Window::Open(settings, error);
    if (!window) GTEST_SKIP() << "no GL context can be made here: " << error;
    window_ = window.get();
    engine.AddSubsystem(std::move(window));
    auto renderer = std::make_unique<rw::Renderer>(*window_, rw::RendererOptions{});
    ASSERT_TRUE(renderer->Init(error)) << error;
    renderer_ = renderer.get();
    engine.AddSubsystem(std::move(renderer));
  }

  rw::Window* window_ = nullptr;
  rw::Renderer* renderer_ = nullptr;
};
