// The input devices subsystem and the menu keys.
#include "platform/input/InputDevices.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"
#include "platform/core/Time.h"
#include "platform/input/GamepadDevice.h"
#include "platform/input/KeyboardDevice.h"
#include "platform/input/PointerDevice.h"
#include "platform/os/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiQuery.h"

namespace rw {
namespace {
// Menus are where no stick steers: none on screen, or the game stopped behind a panel.
bool InMenus() { return Time::TimeScale() == 0 || !Joystick::AnyShown(); }
}  // namespace

struct InputDevices::Devices {
  KeyboardDevice keyboard;
  GamepadDevice gamepad;
  PointerDevice pointers;
};

InputDevices::InputDevices() : devices_(std::make_unique<Devices>()) {}
InputDevices::~InputDevices() = default;

const KeyboardDevice& InputDevices::keyboard() const { return devices_->keyboard; }
const GamepadDevice& InputDevices::gamepad() const { return devices_->gamepad; }

InputDevices& InputDevices::Install(Engine& engine, Window* window) {
  engine.Ensure<UiInput>();
  InputDevices& devices = engine.Ensure<InputDevices>();
  if (window != nullptr) devices.AttachTo(*window);
  return devices;
}

void InputDevices::AttachTo(Window& window) {
  window.AddEventListener([this, alive = std::weak_ptr<char>(alive_)](const SDL_Event& e) {
    if (!alive.expired()) HandleEvent(e);
  });
}

void InputDevices::HandleEvent(const SDL_Event& e) {
  // Asked before the pad's removal closes it, while it still counts as ours.
  if (LeavesThePlayer(e)) leftByThePlayer_ = true;
  if (const std::optional<InputDevice> device = PressedOn(e)) pressedOn_ = device;
  devices_->keyboard.HandleEvent(e);
  devices_->gamepad.HandleEvent(e);
  devices_->pointers.HandleEvent(e, ScreenSize(), pending_);
}

bool InputDevices::LeavesThePlayer(const SDL_Event& e) const {
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) return devices_->gamepad.IsOpen(e.cdevice.which);
  if (e.type != SDL_WINDOWEVENT) return false;
  return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED;
}

std::optional<InputDevice> InputDevices::PressedOn(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.repeat == 0 && KeyFromScancode(e.key.keysym.scancode)) return InputDevice::Keyboard;
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN: return InputDevice::Gamepad;
    case SDL_CONTROLLERAXISMOTION: {
      constexpr float kAxisRange = 32767.0f;
      if (std::abs(static_cast<float>(e.caxis.value)) > GamepadDevice::kDeadZone * kAxisRange) {
        return InputDevice::Gamepad;
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

void InputDevices::PollInput(InputState& input) {
  if (muted_) {
    pending_.clear();
    leftByThePlayer_ = false;
    pressedOn_.reset();
    return;
  }
  devices_->keyboard.TakeScriptKeys(input);
  if (pressedOn_) input.NoteDevice(*std::exchange(pressedOn_, std::nullopt));
  BindingCapture& capture = BindingCapture::Active();
  const bool capturing = capture.waiting();
  devices_->keyboard.Write(input, !capturing);
  devices_->gamepad.Write(input, !capturing);
  for (const PointerEvent& p : pending_) input.PushPointer(p);
  pending_.clear();
  if (capturing) {
    Capture(capture);
  } else {
    MenuActions();
  }
}

void InputDevices::Capture(BindingCapture& capture) {
  const std::optional<Key> key = devices_->keyboard.TakeAnyPress();
  const std::optional<SDL_GameControllerButton> button = devices_->gamepad.TakeAnyPress();
  if (key) {
    capture.Offer({key, std::nullopt});
  } else if (button && *button < static_cast<int>(PadButton::kCount)) {
    capture.Offer({std::nullopt, static_cast<PadButton>(*button)});
  }
}

void InputDevices::ReleaseHeld() {
  devices_->keyboard.ReleaseHeld();
  devices_->gamepad.ReleaseHeld();
}

void InputDevices::MenuActions() {
  // Both devices' presses are taken every frame, so neither keeps a stale one for later.
  const auto either = [this](Key key, SDL_GameControllerButton button) {
    const bool byKey = devices_->keyboard.TakePress(key);
    const bool byPad = devices_->gamepad.TakePress(button);
    return byKey || byPad;
  };
  const InputBindings& bindings = InputBindings::Active();
  const auto bound = [&](const char* action) {
    bool pressed = false;
    for (Key k : bindings.KeysOf(action)) pressed = devices_->keyboard.TakePress(k) || pressed;
    for (PadButton b : bindings.ButtonsOf(action)) {
      pressed = devices_->gamepad.TakePress(static_cast<SDL_GameControllerButton>(b)) || pressed;
    }
    return pressed;
  };
  const bool left = std::exchange(leftByThePlayer_, false);
  const bool pause = bound(InputBindings::kPause);
  const bool back = bound(InputBindings::kBack);
  const bool enter = devices_->keyboard.TakePress(Key::Return);
  const bool padA = devices_->gamepad.TakePress(SDL_CONTROLLER_BUTTON_A);
  Vec2 move{0};  // screen points, y down
  if (either(Key::Left, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) move = {-1, 0};
  if (either(Key::Right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) move = {1, 0};
  if (either(Key::Up, SDL_CONTROLLER_BUTTON_DPAD_UP)) move = {0, -1};
  if (either(Key::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) move = {0, 1};
  // A press not taken above must not wait for a later binding to take it.
  devices_->keyboard.TakeAnyPress();
  devices_->gamepad.TakeAnyPress();

  const Scene& scene = Engine::Get().scene();
  const auto press = [&scene](const std::string& op) {
    Button* b = op.empty() ? nullptr : FindButtonFor(scene, op, nullptr);
    return b != nullptr && b->Click();
  };
  UiInput* ui = Engine::Get().Find<UiInput>();
  if (left) {
    press(pauseOperation_);
  } else if (pause) {
    // One key toggles: it pauses while a pause button can be pressed, and resumes from the pause panel.
    if (!press(pauseOperation_)) press(resumeOperation_);
  } else if (back) {
    // The top panel's way out first; in play, with no panel up, the back key pauses as desktop games do.
    if (ui != nullptr && ui->ClickCancel()) {
      // The panel answered the key: held on, it must not also count for the screen now on top (the lobby shows
      // its exit pop-up while the back key is down).
      Engine::Get().ReleaseHeldInput();
    } else {
      press(pauseOperation_);
    }
  }
  if (ui == nullptr) return;
  const bool menus = InMenus();
  if (menus && move != Vec2(0)) ui->MoveFocus(move);
  // A jumps while a stick steers; Enter presses the focused button anywhere.
  if (enter || (padA && menus)) ui->ClickFocus();
}

}  // namespace rw
