// Which button a tap reaches: covering panels, groups that let clicks through, canvas order, the click rules,
// and the pointer's press-release-on-the-same-button rule with the looks it shows on the way.
#include <gtest/gtest.h>

#include "platform/input/InputDevices.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "tests/UiTestUtil.h"

RW_COMPONENT(UiClickProbe) {
  t.Op("Hit", &UiClickProbe::Hit);
  t.Op("PauseButtonHit", &UiClickProbe::PauseButtonHit);
}

namespace {

using rw::Vec2;

class UiHitTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    devices = &rw::InputDevices::Install(engine, nullptr);
  }
  // Feeds the events and runs a frame, so the devices and the interface see them.
  void Send(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) devices->HandleEvent(e);
    engine.RunFrame();
  }
  void Tap(const Vec2& p) { Send({Mouse(SDL_MOUSEBUTTONDOWN, p), Mouse(SDL_MOUSEBUTTONUP, p)}); }

  rw::InputDevices* devices = nullptr;
};

TEST_F(UiHitTest, PanelAboveCoversButtonWhileGroupThatLetsClicksThroughDoesNot) {
  rw::Button* button = MakeButton("Play", {400, 300});
  EXPECT_EQ(rw::ButtonAt(engine.scene(), {400, 300}, kScreen), button);
  EXPECT_EQ(rw::ButtonAt(engine.scene(), {700, 300}, kScreen), nullptr);

  rw::Image* cover = Panel("Cover", {400, 300}, {600, 400});  // later in scene order: drawn above
  EXPECT_EQ(rw::ButtonAt(engine.scene(), {400, 300}, kScreen), nullptr);
  EXPECT_TRUE(button->IsCovered());
  Tap({400, 300});
  EXPECT_EQ(probe->clicks, 0);

  auto* group = cover->gameObject().AddComponent<rw::CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(rw::ButtonAt(engine.scene(), {400, 300}, kScreen), button);
  Tap({400, 300});
  EXPECT_EQ(probe->clicks, 1);

  // A graphic that catches no hits (a label on top) covers nothing either.
  group->blocksRaycasts = true;
  cover->raycastTarget = false;
  Tap({400, 300});
  EXPECT_EQ(probe->clicks, 2);
}

TEST_F(UiHitTest, HigherSortingOrderCanvasWinsWhateverTheSceneOrder) {
  canvas->GetComponent<rw::Canvas>()->sortingOrder = 5;
  MakeButton("Front", {400, 300});
  rw::GameObject* back = Make("BackCanvas");
  back->AddComponent<rw::Canvas>()->referenceResolution = kScreen;
  Panel("Backdrop", {640, 360}, {1280, 720}, back);
  Tap({400, 300});
  EXPECT_EQ(probe->clicks, 1);

  back->GetComponent<rw::Canvas>()->sortingOrder = 6;
  Tap({400, 300});
  EXPECT_EQ(probe->clicks, 1);
}

TEST_F(UiHitTest, ClickRulesForInactiveNonInteractableAndGroupedButtons) {
  struct Case {
    const char* name;
    void (*spoil)(rw::Button&);
  };
  const Case cases[] = {
      {"fine", [](rw::Button&) {}},
      {"inactive", [](rw::Button& b) { b.gameObject().SetActive(false); }},
      {"not interactable", [](rw::Button& b) { b.interactable = false; }},
      {"component disabled", [](rw::Button& b) { b.SetEnabled(false); }},
      {"group not interactable",
       [](rw::Button& b) {
         b.transform().parent()->gameObject().AddComponent<rw::CanvasGroup>()->interactable = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rw::GameObject* holder = Rect(std::string("Holder ") + c.name, {640, 360}, {1280, 720});
    rw::Button* b = MakeButton("B", {640, 360}, {200, 80}, holder);
    c.spoil(*b);
    const bool fine = std::string(c.name) == "fine";
    const int before = probe->clicks;
    EXPECT_EQ(b->Click(), fine);
    Tap({640, 360});
    EXPECT_EQ(probe->clicks - before, fine ? 2 : 0);
    // The mouse rests on it.
    EXPECT_EQ(b->look(), fine ? rw::ButtonLook::Hovered : rw::ButtonLook::Disabled);
    holder->SetActive(false);
  }
}

TEST_F(UiHitTest, ClickNeedsReleaseOverTheButtonItWentDownOn) {
  rw::Button* a = MakeButton("A", {300, 300});
  rw::Button* b = MakeButton("B", {800, 300});

  Send({Mouse(SDL_MOUSEMOTION, {300, 300})});
  EXPECT_EQ(a->look(), rw::ButtonLook::Hovered);
  Send({Mouse(SDL_MOUSEBUTTONDOWN, {300, 300})});
  EXPECT_EQ(a->look(), rw::ButtonLook::Pressed);
  // Dragged onto the other button and let go there: neither is clicked; the pressed look leaves with the pointer.
  Send({Mouse(SDL_MOUSEMOTION, {800, 300})});
  EXPECT_EQ(a->look(), rw::ButtonLook::Normal);
  EXPECT_EQ(b->look(), rw::ButtonLook::Hovered);
  Send({Mouse(SDL_MOUSEBUTTONUP, {800, 300})});
  EXPECT_EQ(probe->clicks, 0);

  // Out and back in before the release still clicks.
  Send({Mouse(SDL_MOUSEBUTTONDOWN, {800, 300}), Mouse(SDL_MOUSEMOTION, {1000, 600}),
        Mouse(SDL_MOUSEMOTION, {810, 310})});
  EXPECT_EQ(b->look(), rw::ButtonLook::Pressed);
  Send({Mouse(SDL_MOUSEBUTTONUP, {810, 310})});
  EXPECT_EQ(probe->clicks, 1);

  // A finger on a button presses it too; a second finger elsewhere does not disturb it.
  Send({Finger(SDL_FINGERDOWN, 7, {300, 300}), Finger(SDL_FINGERDOWN, 8, {1200, 700})});
  EXPECT_EQ(a->look(), rw::ButtonLook::Pressed);
  Send({Finger(SDL_FINGERUP, 8, {1200, 700}), Finger(SDL_FINGERUP, 7, {300, 300})});
  EXPECT_EQ(probe->clicks, 2);
  EXPECT_EQ(a->look(), rw::ButtonLook::Normal);
}

TEST_F(UiHitTest, ButtonBecomingInactiveWhileHeldIsNotClicked) {
  rw::Button* a = MakeButton("A", {300, 300});
  Send({Finger(SDL_FINGERDOWN, 1, {300, 300})});
  a->gameObject().SetActive(false);
  Send({Finger(SDL_FINGERUP, 1, {300, 300})});
  EXPECT_EQ(probe->clicks, 0);
}

TEST_F(UiHitTest, TouchesFromTheMouseEmulationAreNotCountedTwice) {
  MakeButton("A", {300, 300});
  SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, {300, 300});
  SDL_Event up = Mouse(SDL_MOUSEBUTTONUP, {300, 300});
  down.button.which = up.button.which = SDL_TOUCH_MOUSEID;
  Send({Finger(SDL_FINGERDOWN, 3, {300, 300}), down});
  Send({Finger(SDL_FINGERUP, 3, {300, 300}), up});
  EXPECT_EQ(probe->clicks, 1);
}

}  // namespace
