// Every screen of the shipped scenes, in a wide and a tall window at every interface scale: its buttons and texts
// inside the window, no two buttons on top of each other, and no text under a button it is not part of. The hints
// shown while playing cover nothing of the heads-up display, nor each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "tests/FrontendFixture.h"
#include "tests/GameplaySceneLoad.h"

namespace {

using rw::Rect;
using rw::Vec2;

// In screen pixels, y down.
Rect OnScreen(const rw::GameObject& object, const Vec2& screen) {
  const rw::Canvas& canvas = *rw::CanvasOf(object);
  const Rect r = rw::LayoutRect(object, screen);
  const Vec2 a = rw::CanvasToScreen(canvas, r.min, screen), b = rw::CanvasToScreen(canvas, r.max, screen);
  return {glm::min(a, b), glm::max(a, b)};
}

bool Overlap(const Rect& a, const Rect& b) {
  const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
  return hi.x - lo.x > 1 && hi.y - lo.y > 1;  // edges that touch are apart
}

bool Under(const rw::GameObject& object, const rw::GameObject& ancestor) {
  for (const rw::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (&t->gameObject() == &ancestor) return true;
  }
  return false;
}

struct Screen {
  const char* scene;
  std::vector<const char*> shown;  // made active, in this order; what is checked lies under them
  bool apart = false;              // nothing drawn under one of them covers anything drawn under another
};

class ScreensFitTest : public FrontendSceneTest {
 protected:
  void Open(const std::string& scene) {
    Consented();
    if (scene == kGameplay) {
      LoadGameplayScene(engine, true);
      engine.RunFrame();
    } else {
      Load(scene);
    }
  }

  void CheckApart(const std::vector<const char*>& shown, const Vec2& screen) {
    std::vector<std::pair<size_t, const rw::GameObject*>> drawn;
    for (size_t i = 0; i < shown.size(); ++i) {
      for (const rw::Graphic* g : Find(shown[i]).GetComponentsInChildren<rw::Graphic>()) {
        if (rw::GroupAlpha(g->gameObject()) > 0) drawn.emplace_back(i, &g->gameObject());
      }
    }
    for (size_t a = 0; a < drawn.size(); ++a) {
      for (size_t b = a + 1; b < drawn.size(); ++b) {
        if (drawn[a].first == drawn[b].first) continue;
        EXPECT_FALSE(Overlap(OnScreen(*drawn[a].second, screen), OnScreen(*drawn[b].second, screen)))
            << drawn[a].second->Path() << " covers " << drawn[b].second->Path();
      }
    }
  }

  // What a player reads and taps on the screen, seen at this window size.
  void Check(const std::vector<const char*>& shown, const Vec2& screen) {
    std::vector<const rw::Button*> buttons;
    std::vector<const rw::Text*> texts;
    for (const char* path : shown) {
      const rw::GameObject& root = Find(path);
      for (const rw::Button* b : root.GetComponentsInChildren<rw::Button>()) {
        if (rw::GroupAlpha(b->gameObject()) > 0) buttons.push_back(b);
      }
      for (const rw::Text* t : root.GetComponentsInChildren<rw::Text>()) {
        if (rw::GroupAlpha(t->gameObject()) > 0 && !t->text.empty()) texts.push_back(t);
      }
    }
    const Rect window{{-0.5f, -0.5f}, screen + 0.5f};
    auto inside = [&](const rw::GameObject& o) {
      const Rect r = OnScreen(o, screen);
      EXPECT_TRUE(window.Contains(r.min) && window.Contains(r.max))
          << o.Path() << " reaches out of the window: " << r.min.x << "," << r.min.y << " to " << r.max.x << ","
          << r.max.y;
    };
    for (const rw::Button* b : buttons) inside(b->gameObject());
    for (const rw::Text* t : texts) inside(t->gameObject());
    for (size_t i = 0; i < buttons.size(); ++i) {
      const rw::GameObject& a = buttons[i]->gameObject();
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const rw::GameObject& b = buttons[j]->gameObject();
        if (Under(a, b) || Under(b, a)) continue;
        EXPECT_FALSE(Overlap(OnScreen(a, screen), OnScreen(b, screen))) << a.Path() << " on " << b.Path();
      }
      for (const rw::Text* t : texts) {
        if (Under(t->gameObject(), a)) continue;
        EXPECT_FALSE(Overlap(OnScreen(a, screen), OnScreen(t->gameObject(), screen)))
            << t->gameObject().Path() << " (\"" << t->text << "\") under " << a.Path();
      }
    }
  }
};

TEST_F(ScreensFitTest, EveryScreenFitsWideAndTallWindowsAtEveryInterfaceScale) {
  const Screen screens[] = {
      {kMenu, {"/Canvas/LobbyPanel", "/Canvas/CoinsBar"}},
      {kMenu, {"/Canvas/LevelSelection", "/Canvas/LevelSelection/Page1", "/Canvas/CoinsBar"}},
      {kMenu, {"/Canvas/SettingPanel"}},
      {kMenu, {"/Canvas/MoreSettingsPanel"}},
      {kMenu, {"/Canvas/ControlsPanel"}},
      {kMenu, {"/Canvas/ExitPopUp"}},
      {kMenu, {"/Canvas/PrivacyPolicyPanel"}},
      {kSelection, {"/UICanvas/BallSelectionPopUp", "/UICanvas/CoinsBar"}},
      {kGameplay, {"/Canvas", "/RccCanvas"}},
      {kGameplay, {"/Canvas", "/RccCanvas", "/Levels_Container/Level01/Tutorial/Controls"}},
      {kGameplay, {"/Canvas", "/RccCanvas", "/Levels_Container/Level01/Tutorial/StartEngine"}},
      {kGameplay, {"/Canvas", "/RccCanvas", "/Levels_Container/Level01/Tutorial/Acceleration"}},
      {kGameplay, {"/Canvas", "/RccCanvas", "/Levels_Container/Level01/Tutorial/Brake"}},
      // The last four are shown together while the player rolls on.
      {kGameplay,
       {"/Canvas", "/RccCanvas", "/Levels_Container/Level01/Tutorial/HandBrake",
        "/Levels_Container/Level01/Tutorial/GearSwitching", "/Levels_Container/Level01/Tutorial/Gear",
        "/Levels_Container/Level01/Tutorial/PauseButton"},
       true},
      {kGameplay, {"/PanelsCanvas/LevelComplete"}},
      {kGameplay, {"/PanelsCanvas/GameOver"}},
      {kGameplay, {"/PanelsCanvas/PausePanel"}},
      {kGameplay, {"/PanelsCanvas/DoYouReallyWannaWatchAd"}},
      {kGameplay, {"/PanelsCanvas/DoubleRewardConfirmationPopUp"}},
      {kGameplay, {"/PanelsCanvas/NoAdAvailable"}},
      {kGameplay, {"/PanelsCanvas/NoInternetConnection"}},
      {kGameplay, {"/PanelsCanvas/RateUsPopUp"}},
  };
  for (const Screen& s : screens) {
    Open(s.scene);
    for (const char* path : s.shown) Find(path).SetActive(true);
    for (const Vec2 size : {Vec2(1280, 720), Vec2(720, 1280), Vec2(2560, 1080)}) {
      for (const int scale : {75, 100, 125, 150}) {
        SCOPED_TRACE(std::string(s.scene) + " " + s.shown.back() + " at " + std::to_string(int(size.x)) + "x" +
                     std::to_string(int(size.y)) + ", " + std::to_string(scale) + "%");
        rw::SetScreenSize(size);
        rw::SetInterfaceScale(static_cast<float>(scale) / 100);
        Check(s.shown, size);
        if (s.apart) CheckApart(s.shown, size);
      }
    }
    rw::SetInterfaceScale(1);
  }
}

}  // namespace
