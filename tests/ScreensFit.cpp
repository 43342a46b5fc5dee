// The level's screens as shipped, in wide and tall windows at every interface scale: the heads-up display, each
// card of the first level's tutorial, and the panels, fit as the menus' do; the hints shown while the player rolls
// on cover nothing of the heads-up display, nor each other; the tutorial's cards that stop the game sit in the
// middle of the screen, and no card covers the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/FrontendFixture.h"
#include "tests/GameplaySceneLoad.h"
#include "tests/LayoutFit.h"

namespace {

struct Screen {
  std::vector<std::string> shown;  // made active, in this order
  bool apart = false;              // what is drawn under each of them stays clear of the others
};

constexpr const char* kTutorial = "/Levels_Container/Level01/Tutorial/";

TEST_F(FrontendSceneTest, EveryScreenOfALevelFitsWideAndTallWindowsAtEveryInterfaceScale) {
  const std::string t = kTutorial;
  std::vector<Screen> screens = {{{"/Canvas", "/RccCanvas"}}};
  screens.push_back({{t + "Controls", t + "Controls/Card/Skip"}});  // as a player who may skip it sees it
  for (const char* card : {"StartEngine", "Acceleration", "Brake"}) screens.push_back({{t + card}});
  screens.push_back({{"/Canvas", "/RccCanvas", t + "HandBrake", t + "GearSwitching", t + "Gear", t + "PauseButton"},
                     true});
  for (const char* panel : {"LevelComplete", "GameOver", "PausePanel", "DoYouReallyWannaWatchAd",
                            "DoubleRewardConfirmationPopUp", "NoAdAvailable", "NoInternetConnection", "RateUsPopUp"}) {
    screens.push_back({{std::string("/PanelsCanvas/") + panel}});
  }
  for (const Screen& s : screens) {
    Consented();
    LoadGameplayScene(engine, true);
    engine.RunFrame();
    std::vector<const rw::GameObject*> roots;
    for (const std::string& path : s.shown) {
      Find(path).SetActive(true);
      roots.push_back(&Find(path));
    }
    SCOPED_TRACE(s.shown.back());
    for (const rw::Vec2& window : layout_fit::Windows()) {
      layout_fit::AtEveryScale(window, [&] {
        layout_fit::ExpectLayoutFits(engine.scene(), window);
        if (s.apart) layout_fit::ExpectApart(roots, window);
      });
    }
  }
}

TEST_F(FrontendSceneTest, TheTutorialsCardsSitInTheMiddleAndNoneCoversTheClockAtAnyWindowShapeOrScale) {
  const std::string t = kTutorial;
  Consented();
  LoadGameplayScene(engine, true);
  engine.RunFrame();
  for (const char* panel : {"Controls", "Controls/Card/Skip", "StartEngine", "Acceleration", "Brake", "Gear"}) {
    Find(t + panel).SetActive(true);
  }
  rw::GameObject& clock = Find("/Canvas/TimerUI");
  clock.SetActive(true);
  for (const rw::Vec2& window : layout_fit::Windows()) {
    layout_fit::AtEveryScale(window, [&] {
      const rw::Rect shown = layout_fit::OnScreen(clock, window);
      for (const char* card : {"Controls/Card", "Controls/Card/Skip", "StartEngine", "Acceleration", "Brake/Card", "Gear"}) {
        EXPECT_FALSE(layout_fit::Overlap(layout_fit::OnScreen(Find(t + card), window), shown)) << card << " covers the clock";
      }
      for (const char* card : {"Controls/Card", "Brake/Card"}) {
        const rw::Rect r = layout_fit::OnScreen(Find(t + card), window);
        EXPECT_NEAR(r.center().x, window.x / 2, 1) << card;
        EXPECT_NEAR(r.center().y, window.y / 2, 1) << card;
      }
    });
  }
}

}  // namespace
