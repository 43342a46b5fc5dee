// Every level's picture drawn for real off the screen (SDL_VIDEODRIVER=offscreen): of the asked size, not blank,
// and in the level's own colours; the window's own picture is left as it was.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontend/LevelPictures.h"
#include "platform/render/Renderer.h"
#include "services/Records.h"
#include "tests/WindowFixture.h"

namespace {

class RenderLevelPicture : public WindowTest {
 protected:
  void SetUp() override { OpenWindow(320, 200); }
};

TEST_F(RenderLevelPicture, EachLevelsPictureHasTheAskedSizeAndShowsTheLevel) {
  // The window's frame before and after: the pictures go elsewhere.
  engine.RunFrame();
  renderer_->CaptureNextFrame();
  engine.RunFrame();
  const rw::FrameImage before = renderer_->capturedFrame();

  for (int level = 1; level <= Records::kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const glm::ivec2 asked = level % 2 == 0 ? LevelPictures::kPixels : glm::ivec2(160, 90);
    const rw::FrameImage image = DrawLevelPicture(engine, *renderer_, level, asked);
    ASSERT_EQ(image.width, asked.x);
    ASSERT_EQ(image.height, asked.y);
    ASSERT_EQ(image.rgba.size(), static_cast<size_t>(asked.x * asked.y * 4));
    // The ground fills the edges; the course, in other colours, lies across the middle.
    const rw::Color ground = image.Pixel(0, 0);
    std::set<uint32_t> colours;
    int course = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const rw::Color c = image.Pixel(x, y);
        colours.insert(static_cast<uint32_t>(c.r * 255) << 16 | static_cast<uint32_t>(c.g * 255) << 8 |
                       static_cast<uint32_t>(c.b * 255));
        course += glm::length(glm::vec3(c - ground)) > 0.1f ? 1 : 0;
      }
    }
    EXPECT_GT(colours.size(), 20u);
    EXPECT_GT(course, image.width * image.height / 200) << "the course covers too little of the picture";
    EXPECT_LT(course, image.width * image.height * 3 / 4) << "the ground is missing around the course";
  }

  renderer_->CaptureNextFrame();
  engine.RunFrame();
  EXPECT_EQ(renderer_->capturedFrame().rgba, before.rgba);
}

}  // namespace
