// The input devices as one subsystem: keyboard, mouse, touch and gamepads feed the input state each frame through
// the bindings (InputBindings), and the keys and pad buttons that drive menus (pause and resume, back, move the
// focus, press the focused button) act on the interface.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/input/InputBindings.h"

// Declared, not included: the executable installs the devices through this header and never sees SDL, which
// the devices below are made of (they live in InputDevices.cpp).
union SDL_Event;

namespace rw {

class GamepadDevice;
class KeyboardDevice;
class Window;

class InputDevices : public Subsystem {
 public:
  // The devices and the interface pointer handling (UiInput) for this engine, listening to the window's events
  // when there is a window.
  static InputDevices& Install(Engine& engine, Window* window);

  InputDevices();
  ~InputDevices() override;
  // Every event the window pumps comes here; the listener stays harmless if this goes first.
  void AttachTo(Window& window);
  void HandleEvent(const SDL_Event& e);

  void PollInput(InputState& input) override;
  void ReleaseHeld() override;
  // A capture left waiting by a screen that went away would swallow every press of the next scene.
  void SceneUnloading() override { BindingCapture::Active().Cancel(); }
  // After the window pumps its events (-100), before the interface handles the pointers (UiInput, 50).
  int Priority() const override { return 40; }

  // The operation whose button the pause keys (P or the pad's Start, unless remapped) press: the first clickable, uncovered button calling it.
  // The game names it; until then the pause keys do nothing. The player leaving the game (the window losing its
  // focus or minimised, the pad in use unplugged) presses it too; coming back resumes nothing by itself.
  void SetPauseOperation(std::string operation) { pauseOperation_ = std::move(operation); }
  const std::string& pauseOperation() const { return pauseOperation_; }
  // The operation whose button the pause keys press when no pause button can be (the game already paused), so
  // the same key resumes. Leaving the game never presses it.
  void SetPauseOperations(std::string pause, std::string resume) {
    pauseOperation_ = std::move(pause);
    resumeOperation_ = std::move(resume);
  }

  // While muted (a replay plays) the devices feed nothing: no keys, sticks, pointers or menu actions.
  void SetMuted(bool muted) { muted_ = muted; }

  const KeyboardDevice& keyboard() const;
  const GamepadDevice& gamepad() const;

 private:
  void MenuActions();
  // A remapping screen waits for a press: the first key or pad button goes to it.
  void Capture(BindingCapture& capture);
  // The window going out of the player's sight or hands, or the pad they held going away.
  bool LeavesThePlayer(const SDL_Event& e) const;
  // The device a press came from (a key, a pad's button or its stick pushed past the dead zone); pointers note
  // themselves as they reach the input state, and a script's keys are noted by the script.
  static std::optional<InputDevice> PressedOn(const SDL_Event& e);

  struct Devices;
  std::unique_ptr<Devices> devices_;
  std::vector<PointerEvent> pending_;
  std::string pauseOperation_;
  std::string resumeOperation_;
  std::optional<InputDevice> pressedOn_;  // the last press's device since the input state was told
  bool leftByThePlayer_ = false;
  bool muted_ = false;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace rw
