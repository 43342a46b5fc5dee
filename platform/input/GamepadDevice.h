// Game controllers (SDL_GameController): hot-plugged, the left stick to the axes and the buttons as the bindings
// say (platform/input/InputBindings: the d-pad rolls, A jumps, B and Back go back by default); the open pad is
// there for rumble.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/core/Input.h"

namespace rw {

class GamepadDevice {
 public:
  static constexpr float kDeadZone = 0.25f;

  GamepadDevice() = default;
  ~GamepadDevice();
  GamepadDevice(const GamepadDevice&) = delete;
  GamepadDevice& operator=(const GamepadDevice&) = delete;

  // Opens pads as they are added (when SDL's game-controller subsystem runs) and closes them when removed;
  // axis and button events are taken from any pad.
  void HandleEvent(const SDL_Event& e);
  // The stick and the bound buttons to the axes and buttons (the buttons let go unless `bound`).
  void Write(InputState& input, bool bound = true) const;

  // The left stick with the dead zone taken out, x right, y up, within the unit circle.
  Vec2 Stick() const;
  // The d-pad as -1, 0 or 1 per axis, y up.
  Vec2 Dpad() const;
  bool Held(SDL_GameControllerButton button) const;
  // Whether the button went down since the last call; clears it.
  bool TakePress(SDL_GameControllerButton button);
  // The earliest button that went down since the last call, if any; clears every press.
  std::optional<SDL_GameControllerButton> TakeAnyPress();
  bool connected() const { return !pads_.empty(); }
  // Whether the pad SDL knows by `instance` is one of ours, open.
  bool IsOpen(SDL_JoystickID instance) const;
  // Lets go of the held buttons and the stick: a button counts again when it goes down anew, the stick once it
  // has come back inside the dead zone.
  void ReleaseHeld();

 private:
  void Open(int deviceIndex);
  void Close(SDL_JoystickID instance);
  // The stick as it stands, whether or not it was let go.
  Vec2 RawStick() const;

  std::vector<SDL_GameController*> pads_;
  std::array<float, SDL_CONTROLLER_AXIS_MAX> axes_{};
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> held_{};
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> pressed_{};
  std::optional<SDL_GameControllerButton> firstPress_;  // the earliest press not yet taken all at once
  bool stickWaitsForCentre_ = false;
};

// A stick position (each axis -1..1) with a radial dead zone: 0 inside it, rescaled to reach 1 at the rim.
Vec2 ApplyDeadZone(const Vec2& raw, float deadZone);

// The first open game controller, or null: vibration rumbles it.
SDL_GameController* OpenGameController();

}  // namespace rw
