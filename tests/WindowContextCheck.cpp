// The window asks its opener about the new GL context while it is current, and a refusal closes the window again
// with the opener's reason: the drawing side's check is what keeps a driver without OpenGL 3.3 core from going on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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
