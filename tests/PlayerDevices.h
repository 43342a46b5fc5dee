// The player's own devices in a scene test: the input devices installed and fed SDL events as the window would
// hand them over (keys, a pad's buttons and stick, the mouse and fingers at a point of the screen), one frame run
// after each batch.
#pragma once

#include <SDL.h>

#include <initializer_list>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/InputDevices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiQuery.h"

class PlayerDevices {
 public:
  explicit PlayerDevices(rw::Engine& engine)
      : engine_(engine), devices_(rw::InputDevices::Install(engine, nullptr)) {}

  static SDL_Event Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
  }
  static SDL_Event Pad(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
  }
  static SDL_Event Stick(Sint16 x) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = x;
    return e;
  }
  static SDL_Event Mouse(Uint32 type, const rw::Vec2& points) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(points.x);
    e.button.y = static_cast<Sint32>(points.y);
    return e;
  }
  static SDL_Event Finger(Uint32 type, const rw::Vec2& points) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = points.x / rw::ScreenSize().x;
    e.tfinger.y = points.y / rw::ScreenSize().y;
    return e;
  }

  // The events, then one frame.
  void Send(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) devices_.HandleEvent(e);
    engine_.RunFrame();
  }
  // Down in one frame, up in the next, as a quick press is.
  void Tap(const SDL_Event& down, const SDL_Event& up) {
    Send({down});
    Send({up});
  }
  void TapKey(SDL_Scancode code) { Tap(Key(SDL_KEYDOWN, code), Key(SDL_KEYUP, code)); }
  void TapPad(SDL_GameControllerButton b) { Tap(Pad(SDL_CONTROLLERBUTTONDOWN, b), Pad(SDL_CONTROLLERBUTTONUP, b)); }
  void ClickAt(const rw::Vec2& p) { Tap(Mouse(SDL_MOUSEBUTTONDOWN, p), Mouse(SDL_MOUSEBUTTONUP, p)); }
  void TouchAt(const rw::Vec2& p) { Tap(Finger(SDL_FINGERDOWN, p), Finger(SDL_FINGERUP, p)); }

  // The middle of an interface object, in window points.
  static rw::Vec2 CentreOf(const rw::GameObject& object) {
    const rw::Canvas& canvas = *rw::CanvasOf(object);
    return rw::CanvasToScreen(canvas, rw::LayoutRect(object, rw::ScreenSize()).center(), rw::ScreenSize());
  }

  rw::InputDevices& devices() { return devices_; }

 private:
  rw::Engine& engine_;
  rw::InputDevices& devices_;
};
