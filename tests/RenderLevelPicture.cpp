// Every level's picture drawn for real off the screen (SDL_VIDEODRIVER=offscreen): of the asked size, not blank,
// and in the level's own colours; the window's own picture is left as it was.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontend/LevelPictures.h"
#include "platform/render/Renderer.h"
#include "services/Records.h"
#include "tests/WindowFixture.h"
#include "services/Catalogue.h"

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

  for (int level = 1; level <= Catalogue::kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const glm::ivec2 asked = level % 2 == 0 ? LevelPictures::kPixels : glm::ivec2(160, 90);
    const rw::FrameImage image = DrawLevelPicture(engine, *renderer_, level, asked);
    ASSERT_EQ(image.width, asked.x);
    ASSERT_EQ(image.height, asked.y);
    ASSERT_EQ(image.rgba.size(), static_cast<size_t>(asked.x * asked.y * 4));
    // The picture is of something: shaded pieces in several colours, not one flat fill (a wide floor may reach
    // the corners, so the corner's colour is only a reference).
    const rw::Color corner = image.Pixel(0, 0);
    std::set<uint32_t> colours;
    int elsewhere = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const rw::Color c = image.Pixel(x, y);
        colours.insert(static_cast<uint32_t>(c.r * 255) << 16 | static_cast<uint32_t>(c.g * 255) << 8 |
                       static_cast<uint32_t>(c.b * 255));
        elsewhere += glm::length(glm::vec3(c - corner)) > 0.1f ? 1 : 0;
      }
    }
    EXPECT_GT(colours.size(), 8u);
    EXPECT_GT(elsewhere, image.width * image.height / 50) << "the picture is nearly one colour";
  }

  renderer_->CaptureNextFrame();
  engine.RunFrame();
  EXPECT_EQ(renderer_->capturedFrame().rgba, before.rgba);
}

}  // namespace
