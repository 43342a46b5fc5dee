// The input devices subsystem and the menu keys.
#include "platform/input/InputDevices.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"
#include "platform/core/Time.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiQuery.h"

namespace rw {
namespace {
// Menus are where no stick steers: none on screen, or the game stopped behind a panel.
bool InMenus() { return Time::TimeScale() == 0 || !Joystick::AnyShown(); }
}  // namespace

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
  keyboard_.HandleEvent(e);
  gamepad_.HandleEvent(e);
  pointers_.HandleEvent(e, ScreenSize(), pending_);
}

bool InputDevices::LeavesThePlayer(const SDL_Event& e) const {
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) return gamepad_.IsOpen(e.cdevice.which);
  if (e.type != SDL_WINDOWEVENT) return false;
  return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED;
}

void InputDevices::PollInput(InputState& input) {
  if (muted_) {
    pending_.clear();
    leftByThePlayer_ = false;
    return;
  }
  keyboard_.TakeScriptKeys(input);
  BindingCapture& capture = BindingCapture::Active();
  const bool capturing = capture.waiting();
  keyboard_.Write(input, !capturing);
  gamepad_.Write(input, !capturing);
  for (const PointerEvent& p : pending_) input.PushPointer(p);
  pending_.clear();
  if (capturing) {
    Capture(capture);
  } else {
    MenuActions();
  }
}

void InputDevices::Capture(BindingCapture& capture) {
  const std::optional<Key> key = keyboard_.TakeAnyPress();
  const std::optional<SDL_GameControllerButton> button = gamepad_.TakeAnyPress();
  if (key) {
    capture.Offer({key, std::nullopt});
  } else if (button && *button < static_cast<int>(PadButton::kCount)) {
    capture.Offer({std::nullopt, static_cast<PadButton>(*button)});
  }
}

void InputDevices::ReleaseHeld() {
  keyboard_.ReleaseHeld();
  gamepad_.ReleaseHeld();
}

void InputDevices::MenuActions() {
  // Both devices' presses are taken every frame, so neither keeps a stale one for later.
  const auto either = [this](Key key, SDL_GameControllerButton button) {
    const bool byKey = keyboard_.TakePress(key);
    const bool byPad = gamepad_.TakePress(button);
    return byKey || byPad;
  };
  const InputBindings& bindings = InputBindings::Active();
  bool pause = std::exchange(leftByThePlayer_, false);
  for (Key k : bindings.KeysOf(InputBindings::kPause)) pause = keyboard_.TakePress(k) || pause;
  for (PadButton b : bindings.ButtonsOf(InputBindings::kPause)) {
    pause = gamepad_.TakePress(static_cast<SDL_GameControllerButton>(b)) || pause;
  }
  const bool enter = keyboard_.TakePress(Key::Return);
  const bool padA = gamepad_.TakePress(SDL_CONTROLLER_BUTTON_A);
  Vec2 move{0};  // screen points, y down
  if (either(Key::Left, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) move = {-1, 0};
  if (either(Key::Right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) move = {1, 0};
  if (either(Key::Up, SDL_CONTROLLER_BUTTON_DPAD_UP)) move = {0, -1};
  if (either(Key::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) move = {0, 1};
  // A press not taken above must not wait for a later binding to take it.
  keyboard_.TakeAnyPress();
  gamepad_.TakeAnyPress();

  if (pause && !pauseOperation_.empty()) {
    if (Button* b = FindButtonFor(Engine::Get().scene(), pauseOperation_, nullptr)) b->Click();
  }
  UiInput* ui = Engine::Get().Find<UiInput>();
  if (ui == nullptr) return;
  const bool menus = InMenus();
  if (menus && move != Vec2(0)) ui->MoveFocus(move);
  // A jumps while a stick steers; Enter presses the focused button anywhere.
  if (enter || (padA && menus)) ui->ClickFocus();
}

}  // namespace rw
