// Named axes, named buttons and held keys, merged from every source that feeds them: devices, the on-screen
// controls and scripts.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rw {

enum class InputSource { Script, Keyboard, Gamepad, OnScreen, kCount };

// The kind of device the player pressed last: a game shows its on-screen controls to a finger or a mouse, and
// keeps them out of the way of keys and pads.
enum class InputDevice { Pointer, Keyboard, Gamepad };

// The keys a player may press or bind. The first ones keep their places (their names are used by scripts); the
// rest follow in the order of the keyboard's rows.
enum class Key {
  Escape, Space, Return, Tab, Backspace, P, W, A, S, D, R, M, Left, Right, Up, Down, F11, F12,
  B, C, E, F, G, H, I, J, K, L, N, O, Q, T, U, V, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  Insert, Delete, Home, End, PageUp, PageDown,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe, Grave, Comma, Period, Slash,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
  kCount
};
// By the name scripts and the settings file use ("Space", "W", "1", "LeftShift"); "Enter" is Return too.
std::optional<Key> KeyFromName(std::string_view name);
const char* KeyName(Key key);
// The name as a player reads it: "Left Shift", "Page Up", "Keypad 1".
std::string KeyLabel(Key key);

// A finger or the mouse on the screen, in window points (origin top left), the units the layout uses.
struct PointerEvent {
  enum class Phase { Down, Move, Up };
  int id = 0;  // 0 is the mouse, fingers count from 1
  Phase phase = Phase::Down;
  Vec2 position{0};
};

// The pointers a run can have: ids up to kMaxPointerId, points within kMaxPointerPoints of the origin each way (a
// mouse that left the window is at -1e6). Scripts and devices make no others, so a recorded run reads back whole.
inline constexpr int kMaxPointerId = 1000;
inline constexpr float kMaxPointerPoints = 1e6f;
bool PointerPointFits(float coordinate);

class InputState {
 public:
  void SetAxis(InputSource source, const std::string& axis, float value);
  void SetButton(InputSource source, const std::string& button, bool held);
  void SetKey(InputSource source, Key key, bool held);
  // Lets go of a button on every source, as if each finger and key had lifted.
  void ReleaseButton(const std::string& button);
  void ClearSource(InputSource source);
  // Every axis, button and key of every source back to neutral.
  void ReleaseAll();

  // The value of largest magnitude among the sources, within -1..1.
  float Axis(std::string_view axis) const;
  bool Button(std::string_view button) const;
  bool ButtonDown(std::string_view button) const;
  bool KeyHeld(Key key) const;
  // What one source alone holds: the devices merge a script's keys with their own through the bindings.
  bool KeyHeldOn(InputSource source, Key key) const;
  float AxisOn(InputSource source, std::string_view axis) const;
  bool KeyDown(Key key) const;
  // The name of every axis and button any source has set, in name order.
  std::vector<std::string> AxisNames() const;
  std::vector<std::string> ButtonNames() const;

  // Whether a gamepad is plugged in: hints name its buttons rather than the keys then.
  void SetGamepadConnected(bool connected) { gamepadConnected_ = connected; }
  bool GamepadConnected() const { return gamepadConnected_; }

  // A pointer going down is a press of the pointer, whoever pushes it (the devices, a script, a replay).
  void PushPointer(const PointerEvent& e) {
    if (e.phase == PointerEvent::Phase::Down) lastDevice_ = InputDevice::Pointer;
    pointers_.push_back(e);
  }
  const std::vector<PointerEvent>& Pointers() const { return pointers_; }

  // The devices note each press of a key or a pad's button or stick; a pointer notes itself.
  void NoteDevice(InputDevice device) { lastDevice_ = device; }
  // Until anything is pressed, a pointer: a touch screen's player sees the on-screen controls from the start.
  InputDevice LastDevice() const { return lastDevice_; }

  // Start of a frame: remember what was held, so that presses this frame can be told apart.
  void BeginFrame();
  void ClearPointers() { pointers_.clear(); }

 private:
  static constexpr size_t kSources = static_cast<size_t>(InputSource::kCount);
  std::map<std::string, std::array<float, kSources>, std::less<>> axes_;
  std::map<std::string, std::array<bool, kSources>, std::less<>> buttons_;
  std::map<std::string, bool, std::less<>> buttonsBefore_;
  std::array<std::array<bool, kSources>, static_cast<size_t>(Key::kCount)> keys_{};
  std::array<bool, static_cast<size_t>(Key::kCount)> keysBefore_{};
  std::vector<PointerEvent> pointers_;
  bool gamepadConnected_ = false;
  InputDevice lastDevice_ = InputDevice::Pointer;
};

// What game code calls.
class Input {
 public:
  static float GetAxis(std::string_view axis);
  static bool GetButton(std::string_view button);
  static bool GetButtonDown(std::string_view button);
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GamepadConnected();
  static InputDevice LastDevice();
  // Lets go of everything held, on every source and device, as if each finger and key had lifted: what was held
  // must be pressed anew to count again (a panel opened over the play, the controls hidden).
  static void ReleaseHeld();
  static InputState& State();
};

}  // namespace rw
