// Building small interfaces in tests: a canvas whose units are window points, rectangles, images and buttons.
#pragma once

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/input/InputDevices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiQuery.h"
#include "tests/EngineFixture.h"
#include "tests/UiBuild.h"

// Counts the clicks that reach it; "PauseButtonHit" counts separately, for the pause key.
class UiClickProbe : public rw::Component {
 public:
  int clicks = 0;
  int pauses = 0;
  void Hit() { ++clicks; }
  void PauseButtonHit() { ++pauses; }
};

// A fixture that overrides SetUp has to call this one first: the canvas and probe pointers are
// null until it has run, and the builders below dereference them.
class UiTest : public EngineTest {
 protected:
  static constexpr rw::Vec2 kScreen{1280, 720};

  void SetUp() override {
    // The screen and the canvas get the same size, so a position passed to a builder can be passed
    // unchanged to Finger or Mouse to hit it.
    rw::SetScreenSize(kScreen);
    canvas = MakePointCanvas(engine.scene(), "Canvas", kScreen);
    probe = Make("Probe")->AddComponent<UiClickProbe>();
  }

  rw::GameObject* Rect(const std::string& name, const rw::Vec2& centre, const rw::Vec2& size,
                       rw::GameObject* parent = nullptr) {
    return MakeUiRect(parent != nullptr ? *parent : *canvas, name, centre, size);
  }

  rw::Image* Panel(const std::string& name, const rw::Vec2& centre, const rw::Vec2& size,
                   rw::GameObject* parent = nullptr) {
    return Rect(name, centre, size, parent)->AddComponent<rw::Image>();
  }

  // The click is bound by names: the handler stores the component and the operation as strings, so
  // they must match UiClickProbe and its methods. The default op raises clicks; "PauseButtonHit"
  // raises pauses instead.
  rw::Button* MakeButton(const std::string& name, const rw::Vec2& centre, const rw::Vec2& size = {200, 80},
                         rw::GameObject* parent = nullptr, const std::string& op = "Hit") {
    rw::Image* image = Panel(name, centre, size, parent);
    auto* b = image->gameObject().AddComponent<rw::Button>();
    rw::EventHandler h;
    h.target = &probe->gameObject();
    h.component = "UiClickProbe";
    h.op = op;
    b->onClick.push_back(h);
    return b;
  }

  static SDL_Event Finger(Uint32 type, SDL_FingerID id, const rw::Vec2& points) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives touch positions as fractions of the window, so the point (640, 180) is sent as
    // (0.5, 0.25).
    e.tfinger.x = points.x / kScreen.x;
    e.tfinger.y = points.y / kScreen.y;
    return e;
  }

  static SDL_Event Mouse(Uint32 type, const rw::Vec2& points) {
    SDL_Event e{};
    e.type = type;
    // Motion and button data are different members of the SDL_Event union, so the type decides
    // which is filled. Whatever is not a motion counts as the left button, and fractions of a
    // point are cut off.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(points.x);
      e.motion.y = static_cast<Sint32>(points.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(points.x);
      e.button.y = static_cast<Sint32>(points.y);
    }
    return e;
  }

  static SDL_Event KeyEvent(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
  }

  rw::GameObject* canvas = nullptr;
  UiClickProbe* probe = nullptr;
};

// The same with the input devices installed, fed SDL events as the window would hand them over.
class UiDevicesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    devices = &rw::InputDevices::Install(engine, nullptr);
    ui = engine.Find<rw::UiInput>();
  }
  // Handles the events, then runs one frame.
  void Send(std::initializer_list<SDL_Event> events) {
    // The whole list is handled before the single frame, so a press and its release in one call
    // fall within the same frame. Use separate calls where a frame must see the state in between.
    for (const SDL_Event& e : events) devices->HandleEvent(e);
    engine.RunFrame();
  }
  void Press(SDL_Scancode code) { Send({KeyEvent(SDL_KEYDOWN, code), KeyEvent(SDL_KEYUP, code)}); }

  rw::InputDevices* devices = nullptr;
  rw::UiInput* ui = nullptr;
};
