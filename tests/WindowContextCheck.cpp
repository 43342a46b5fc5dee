// The window asks its opener about the new GL context while it is current, and a refusal closes the window again
// with the opener's reason: the drawing side's check is what keeps a driver without OpenGL 3.3 core from going on.
// The window keeps to its smallest size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/os/Window.h"
#include "tests/EngineFixture.h"

namespace {

class WindowContextCheck : public EngineTest {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
};

TEST_F(WindowContextCheck, IsAskedWithTheContextCurrentAndARefusalClosesTheWindow) {
  struct Case {
    const char* name;
    bool accept;
  };
  for (const Case c : {Case{"accepted", true}, Case{"refused", false}}) {
    SCOPED_TRACE(c.name);
    rw::WindowSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.vsync = false;
    int asked = 0;
    bool contextCurrent = false;
    std::string error;
    auto window = rw::Window::Open(settings, error, [&](std::string& why) {
      ++asked;
      contextCurrent = SDL_GL_GetCurrentContext() != nullptr;
      if (!c.accept) why = "the test refuses this context";
      return c.accept;
    });
    if (asked == 0) GTEST_SKIP() << "no GL context can be made here: " << error;
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(contextCurrent);
    if (c.accept) {
      ASSERT_NE(window, nullptr) << error;
      EXPECT_TRUE(error.empty()) << error;
      EXPECT_EQ(window->DrawablePixels(), glm::ivec2(64, 48));
    } else {
      EXPECT_EQ(window, nullptr);
      EXPECT_EQ(error, "the test refuses this context");
      EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the refused window still holds SDL's video";
    }
  }
}

}  // namespace

namespace {

// A window asked for below its smallest size opens at the smallest, and a resize cannot take it lower, so the
// interface laid out on it never shrinks past reading.
TEST_F(WindowContextCheck, TheWindowNeverGoesBelowItsSmallestSize) {
  rw::WindowSettings settings;
  settings.width = 320;
  settings.height = 200;
  settings.vsync = false;
  settings.minimumSize = {640, 360};
  std::string error;
  rw::LogCapture log;
  auto window = rw::Window::Open(settings, error);
  if (!window) GTEST_SKIP() << "no window can be opened here: " << error;
  EXPECT_EQ(window->SizeInPoints(), rw::Vec2(640, 360));
  EXPECT_TRUE(log.Contains("window: 320x200 is below the smallest window, 640x360; it opens at 640x360"));
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(window->handle(), &w, &h);
  EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(640, 360));
  SDL_SetWindowSize(window->handle(), 500, 300);
  rw::InputState input;
  window->PollInput(input);
  SDL_GetWindowSize(window->handle(), &w, &h);
  EXPECT_GE(w, 640);
  EXPECT_GE(h, 360);
  EXPECT_GE(rw::ScreenSize().x, 640) << "the interface lays out on what the window is";
}

}  // namespace
