// The slider: dragged by the mouse and a finger (clamped to its range, snapped to its steps, its handle and fill
// following), stepped by the arrow keys and the d-pad while the menu focus rests on it; and the interface scale,
// which moves and sizes every button's hit area with its drawing.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/ui/Slider.h"
#include "tests/UiTestUtil.h"

namespace {

using rw::Vec2;

class UiSliderTest : public UiDevicesTest {
 protected:

  // 0 to 100 in steps of 10 across x 300 to 500 (window points) on the row at y 300, with a Button for the focus.
  rw::Slider* MakeSlider(Vec2 centre = {400, 300}) {
    rw::GameObject* o = Rect("Slider", centre, {200, 40});
    o->AddComponent<rw::Image>();
    o->AddComponent<rw::Button>();
    handle = Rect("Handle", {0, 0}, {20, 20}, o)->GetComponent<rw::RectTransform>();
    fill = Rect("Fill", {0, 0}, {0, 8}, o)->GetComponent<rw::RectTransform>();
    auto* s = o->AddComponent<rw::Slider>();
    s->minValue = 0;
    s->maxValue = 100;
    s->step = 10;
    s->value = 50;
    s->handle = handle;
    s->fill = fill;
    rw::EventHandler h;
    h.target = &probe->gameObject();
    h.component = "UiClickProbe";
    h.op = "Hit";
    s->onValueChanged.push_back(h);
    engine.RunFrame();
    return s;
  }

  rw::RectTransform* handle = nullptr;
  rw::RectTransform* fill = nullptr;
};

TEST_F(UiSliderTest, AMouseOrAFingerDragsTheValueWithinItsRangeOnItsSteps) {
  rw::Slider* slider = MakeSlider();
  struct Step {
    const char* name;
    SDL_Event event;
    float value;
    int notified;
  };
  const Step mouse[] = {
      {"down on the track sets the value under it, snapped", Mouse(SDL_MOUSEBUTTONDOWN, {333, 300}), 20, 1},
      {"dragged along", Mouse(SDL_MOUSEMOTION, {447, 340}), 70, 2},
      {"past the right end: the maximum", Mouse(SDL_MOUSEMOTION, {900, 300}), 100, 3},
      {"past the left end: the minimum", Mouse(SDL_MOUSEMOTION, {-40, 300}), 0, 4},
      {"no change, no call", Mouse(SDL_MOUSEMOTION, {-80, 300}), 0, 4},
      {"lifted", Mouse(SDL_MOUSEBUTTONUP, {400, 300}), 0, 4},
      {"a move after the lift is no drag", Mouse(SDL_MOUSEMOTION, {480, 300}), 0, 4},
      {"a finger drags it too", Finger(SDL_FINGERDOWN, 3, {490, 300}), 100, 5},
      {"its own moves only", Finger(SDL_FINGERMOTION, 4, {310, 300}), 100, 5},
      {"", Finger(SDL_FINGERMOTION, 3, {400, 300}), 50, 6},
      {"", Finger(SDL_FINGERUP, 3, {400, 300}), 50, 6},
  };
  for (const Step& s : mouse) {
    SCOPED_TRACE(s.name);
    Send({s.event});
    EXPECT_FLOAT_EQ(slider->value, s.value);
    EXPECT_EQ(probe->clicks, s.notified);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, s.value / 100) << "the handle shows the value";
    EXPECT_FLOAT_EQ(fill->anchorMax.x, s.value / 100) << "so does the fill";
  }

  // A slider that tells its handlers once the finger lifts (for a value that changes the layout under it).
  slider->notifyWhileDragging = false;
  Send({Mouse(SDL_MOUSEBUTTONDOWN, {310, 300}), Mouse(SDL_MOUSEMOTION, {330, 300}), Mouse(SDL_MOUSEMOTION, {360, 300})});
  EXPECT_FLOAT_EQ(slider->value, 30) << "it moves with the drag";
  EXPECT_EQ(probe->clicks, 6);
  Send({Mouse(SDL_MOUSEBUTTONUP, {360, 300})});
  EXPECT_EQ(probe->clicks, 7);

  slider->interactable = false;
  Send({Mouse(SDL_MOUSEBUTTONDOWN, {490, 300}), Mouse(SDL_MOUSEBUTTONUP, {490, 300})});
  EXPECT_FLOAT_EQ(slider->value, 30) << "not interactable: no drag";
}

TEST_F(UiSliderTest, ArrowsAndTheDpadStepTheFocusedSliderAndUpAndDownLeaveIt) {
  rw::Button* above = MakeButton("Above", {400, 150});
  rw::Slider* slider = MakeSlider();
  rw::Button* below = MakeButton("Below", {400, 450});
  ui->SetFocus(slider->gameObject().GetComponent<rw::Button>());

  Press(SDL_SCANCODE_RIGHT);
  EXPECT_FLOAT_EQ(slider->value, 60);
  EXPECT_EQ(ui->focus(), slider->gameObject().GetComponent<rw::Button>()) << "the focus stays on it";
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  Send({pad});
  Press(SDL_SCANCODE_LEFT);
  EXPECT_FLOAT_EQ(slider->value, 40);
  EXPECT_EQ(probe->clicks, 3);
  for (int i = 0; i < 8; ++i) Press(SDL_SCANCODE_LEFT);
  EXPECT_FLOAT_EQ(slider->value, 0) << "clamped at the minimum";
  EXPECT_EQ(probe->clicks, 7) << "steps that change nothing call nothing";
  slider->SetValue(95);
  EXPECT_FLOAT_EQ(slider->value, 100) << "set values snap to the steps";
  slider->SetValue(1e9f);
  EXPECT_FLOAT_EQ(slider->value, 100);

  Press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(ui->focus(), below);
  Press(SDL_SCANCODE_UP);
  Press(SDL_SCANCODE_UP);
  EXPECT_EQ(ui->focus(), above);
  Press(SDL_SCANCODE_RIGHT);
  EXPECT_FLOAT_EQ(slider->value, 100) << "left and right move the focus again once it left the slider";
}

TEST_F(UiSliderTest, TheInterfaceScaleMovesAndSizesEveryHitAreaWithTheDrawing) {
  // 200x80 points centred at (200, 100) as designed; at a scale the canvas is drawn larger or smaller from its
  // top-left corner.
  MakeButton("Button", {200, 100});
  struct Case {
    float scale;
    Vec2 inside;   // just inside the scaled rectangle
    Vec2 outside;  // just outside it
  };
  const Case cases[] = {
      {1.5f, {445, 150}, {455, 150}},  // 150..450 x 90..210: both points beyond the unscaled rectangle
      {1.5f, {300, 206}, {300, 214}},
      {0.75f, {222, 75}, {228, 75}},  // 75..225 x 45..105: both points within the unscaled rectangle
      {1.0f, {298, 100}, {303, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    rw::SetInterfaceScale(c.scale);
    EXPECT_NE(rw::ButtonAt(engine.scene(), c.inside, kScreen), nullptr);
    EXPECT_EQ(rw::ButtonAt(engine.scene(), c.outside, kScreen), nullptr);
    const int before = probe->clicks;
    Send({Mouse(SDL_MOUSEBUTTONDOWN, c.outside), Mouse(SDL_MOUSEBUTTONUP, c.outside)});
    EXPECT_EQ(probe->clicks, before) << "a tap just outside misses";
    Send({Mouse(SDL_MOUSEBUTTONDOWN, c.inside), Mouse(SDL_MOUSEBUTTONUP, c.inside)});
    EXPECT_EQ(probe->clicks, before + 1) << "a tap just inside clicks";
  }
  rw::LogCapture log;
  rw::SetInterfaceScale(4);
  EXPECT_FLOAT_EQ(rw::InterfaceScale(), 1.5f);
  EXPECT_TRUE(log.Contains("interface scale 4 is outside 0.75..1.5; using 1.5"));
}

// A larger interface grows each canvas only while it stays as wide as the reference is tall and as tall as its
// layouts need; a smaller one always shrinks it.
TEST(InterfaceScaleLimits, ACanvasGrowsOnlyWhileItKeepsTheRoomItsLayoutsNeed) {
  rw::EngineOptions options;
  options.headless = true;
  rw::Engine engine(options);
  struct Case {
    Vec2 screen;
    float scale;
    float minimumHeight;
    Vec2 canvas;  // in canvas units
  };
  const Case cases[] = {
      {{1280, 720}, 1.0f, 940, {1920, 1080}},
      {{1280, 720}, 1.5f, 0, {1280, 720}},         // nothing asked: the full scale
      {{1280, 720}, 1.1f, 940, {1745.45f, 981.82f}},  // still taller than it needs
      {{1280, 720}, 1.5f, 940, {1671.11f, 940}},   // held where its height runs out
      {{1280, 720}, 0.75f, 940, {2560, 1440}},
      {{720, 1280}, 1.5f, 0, {1080, 1920}},        // a tall window: held by its width
      {{720, 1280}, 1.5f, 2000, {1080, 1920}},     // never below the designed size
      {{2560, 1080}, 1.5f, 760, {1801.48f, 760}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " at " + std::to_string(c.scale) +
                 ", at least " + std::to_string(c.minimumHeight));
    rw::Canvas canvas;
    canvas.minimumHeight = c.minimumHeight;
    rw::SetInterfaceScale(c.scale);
    const Vec2 size = canvas.CanvasRect(c.screen).size();
    EXPECT_NEAR(size.x, c.canvas.x, 0.05f);
    EXPECT_NEAR(size.y, c.canvas.y, 0.05f);
  }
}

}  // namespace
