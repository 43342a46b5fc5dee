// Game controller state from SDL controller events.
#include "platform/input/GamepadDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/input/InputBindings.h"

namespace rw {
namespace {
// Keeps held buttons, untaken presses and axis values from SDL controller events and writes them
// to the input state. HandleEvent changes them as events come in; Write only reads them, and a
// press stays until TakePress, TakeAnyPress or the closing of a pad clears it. Every open pad
// feeds the same arrays, so the latest event for an axis or button wins, whichever pad sent it.
constexpr float kAxisRange = 32767.0f;

// Shared by all devices, so OpenGameController can find a pad without having one; Open and Close
// keep it in step with pads_.
std::vector<SDL_GameController*>& OpenPads() {
  static std::vector<SDL_GameController*> pads;
  return pads;
}

SDL_JoystickID InstanceOf(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}
}  // namespace

SDL_GameController* OpenGameController() { return OpenPads().empty() ? nullptr : OpenPads().front(); }

// Keeps the direction and rescales the length: with a dead zone of 0.25, a push of 0.625 comes out
// as 0.375 / 0.75 = 0.5.
Vec2 ApplyDeadZone(const Vec2& raw, float deadZone) {
  const float length = glm::length(raw);
  // Written as a negation so that a NaN length also gives zero.
  if (!(length > deadZone) || deadZone >= 1) return Vec2(0);
  const float scaled = std::min((length - deadZone) / (1 - deadZone), 1.0f);
  return raw / length * scaled;
}

GamepadDevice::~GamepadDevice() {
  while (!pads_.empty()) Close(InstanceOf(pads_.back()));
}

void GamepadDevice::Open(int deviceIndex) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(deviceIndex)) return;
  // A pad SDL already has open is skipped, so a repeated added event puts no second entry in the
  // lists.
  if (SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (pad == nullptr) {
    Log::Warn("gamepad {} cannot be opened: {}", deviceIndex, SDL_GetError());
    return;
  }
  const char* name = SDL_GameControllerName(pad);
  Log::Info("gamepad connected: {}", name != nullptr ? name : "unnamed");
  pads_.push_back(pad);
  OpenPads().push_back(pad);
}

bool GamepadDevice::IsOpen(SDL_JoystickID instance) const {
  return std::any_of(pads_.begin(), pads_.end(), [instance](SDL_GameController* p) { return InstanceOf(p) == instance; });
}

void GamepadDevice::Close(SDL_JoystickID instance) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [instance](SDL_GameController* p) { return InstanceOf(p) == instance; });
  if (it == pads_.end()) return;
  SDL_GameController* pad = *it;
  pads_.erase(it);
  std::erase(OpenPads(), pad);
  SDL_GameControllerClose(pad);
  Log::Info("gamepad disconnected");
  // What the pad held must not stay held.
  axes_.fill(0);
  held_.fill(false);
  pressed_.fill(false);
  firstPress_.reset();
}

void GamepadDevice::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    // SDL puts a device index in `which` here but an instance id in the removed event, hence the
    // different parameters of Open and Close.
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        // SDL's lowest value, -32768, divides to just below -1, hence the clamp.
        axes_[e.caxis.axis] = std::clamp(static_cast<float>(e.caxis.value) / kAxisRange, -1.0f, 1.0f);
        // Checked after the new value is stored, as it is the new position that decides.
        if (stickWaitsForCentre_ && RawStick() == Vec2(0)) stickWaitsForCentre_ = false;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (down && !held_[e.cbutton.button]) {
          pressed_[e.cbutton.button] = true;
          if (!firstPress_) firstPress_ = static_cast<SDL_GameControllerButton>(e.cbutton.button);
        }
        held_[e.cbutton.button] = down;
      }
      break;
    default: break;
  }
}

Vec2 GamepadDevice::RawStick() const {
  // SDL's stick y grows downwards; ours grows upwards.
  return ApplyDeadZone({axes_[SDL_CONTROLLER_AXIS_LEFTX], -axes_[SDL_CONTROLLER_AXIS_LEFTY]}, kDeadZone);
}

Vec2 GamepadDevice::Stick() const { return stickWaitsForCentre_ ? Vec2(0) : RawStick(); }

void GamepadDevice::ReleaseHeld() {
  held_.fill(false);
  // A centred stick is not made to wait: the next event could be a push, which would then be
  // ignored until the stick came back.
  if (RawStick() != Vec2(0)) stickWaitsForCentre_ = true;
}

Vec2 GamepadDevice::Dpad() const {
  const auto one = [this](SDL_GameControllerButton b) { return Held(b) ? 1.0f : 0.0f; };
  return {one(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - one(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
          one(SDL_CONTROLLER_BUTTON_DPAD_UP) - one(SDL_CONTROLLER_BUTTON_DPAD_DOWN)};
}

bool GamepadDevice::Held(SDL_GameControllerButton button) const {
  return button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX && held_[static_cast<size_t>(button)];
}

bool GamepadDevice::TakePress(SDL_GameControllerButton button) {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return false;
  const bool pressed = pressed_[static_cast<size_t>(button)];
  pressed_[static_cast<size_t>(button)] = false;
  return pressed;
}

// TakePress leaves firstPress_ alone, so this can still return a button already taken singly.
std::optional<SDL_GameControllerButton> GamepadDevice::TakeAnyPress() {
  pressed_.fill(false);
  return std::exchange(firstPress_, std::nullopt);
}

void GamepadDevice::Write(InputState& input, bool bound) const {
  input.SetGamepadConnected(connected());
  InputBindings::Active().Write(
      InputSource::Gamepad, [](Key) { return false; },
      [this, bound](PadButton b) { return bound && Held(static_cast<SDL_GameControllerButton>(b)); }, input);
  for (size_t i = 0; i < static_cast<size_t>(PadButton::kCount); ++i) {
    const auto b = static_cast<PadButton>(i);
    input.SetButton(InputSource::Gamepad, PadButtonInput(b), bound && Held(static_cast<SDL_GameControllerButton>(b)));
  }
  // The stick always rolls; the bound buttons roll too, and the larger push counts.
  const Vec2 stick = Stick();
  const auto larger = [](float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; };
  for (const auto& [axis, value] : {std::pair{"Horizontal", stick.x}, std::pair{"Vertical", stick.y}}) {
    // The bindings wrote their axes above, so a held d-pad right (1) beats a stick at -0.4, while
    // a stick at 0.6 beats an idle d-pad's 0.
    input.SetAxis(InputSource::Gamepad, axis, larger(value, input.AxisOn(InputSource::Gamepad, axis)));
  }
}

}  // namespace rw
