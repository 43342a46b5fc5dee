// What a fall shows besides its sound: the screen dips dark for a moment and the lives flash, then both are as
// they were.
#include <gtest/gtest.h>

#include "GamePlaySceneRun.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace {

class FallConsequences : public GamePlaySceneRun {};

TEST_F(FallConsequences, TheScreenDipsAndTheLivesFlashThenBothAreAsBefore) {
  GamePlay& gp = Load(2);
  RunGameSeconds(2.5);  // past the fade-in
  ASSERT_FALSE(gp.hud().fading());
  rw::CanvasGroup& cover = *gp.FadeCanvasGroup;
  const rw::Color livesColour = gp.LivesText->color;
  ASSERT_LE(cover.alpha, 0) << "clear once the fade-in is over";

  gp.BallFell();
  float darkest = 0;
  bool flashed = false;
  for (int frame = 0; frame < 30; ++frame) {
    engine.RunFrame();
    if (cover.GetComponent<rw::Image>()->enabled()) darkest = std::max(darkest, cover.alpha);
    flashed = flashed || gp.LivesText->color == LevelHud::kLivesFlashColour;
  }
  EXPECT_GT(darkest, 0.4f) << "a dark dip at once";
  EXPECT_TRUE(flashed);
  EXPECT_EQ(gp.LivesText->text, "2");

  RunGameSeconds(1.5);
  EXPECT_LE(cover.alpha, 0);
  EXPECT_FALSE(cover.GetComponent<rw::Image>()->enabled()) << "the cover is off, not merely clear";
  EXPECT_EQ(gp.LivesText->color, livesColour);
}

}  // namespace
