// Keyboard state from SDL key events.
#include "platform/input/KeyboardDevice.h"

#include <utility>

#include "platform/input/InputBindings.h"

namespace rw {

namespace {

// Turns SDL key events into two kinds of state: the keys held now, and presses that wait until a
// caller takes them. Scancodes that KeyFromScancode cannot map are dropped. The frame's poll calls
// TakeScriptKeys before Write, because Write reads script keys through Held when it drives the
// bindings. TakePress then uses up one key's press, while TakeAnyPress returns the earliest one
// and clears them all.
struct ScancodeKey {
  SDL_Scancode scancode;
  Key key;
};

constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_RETURN, Key::Return},
    {SDL_SCANCODE_KP_ENTER, Key::Return}, {SDL_SCANCODE_TAB, Key::Tab}, {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_LEFT, Key::Left}, {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down}, {SDL_SCANCODE_F11, Key::F11}, {SDL_SCANCODE_F12, Key::F12},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_LCTRL, Key::LeftCtrl}, {SDL_SCANCODE_RCTRL, Key::RightCtrl}, {SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, Key::RightAlt}, {SDL_SCANCODE_INSERT, Key::Insert}, {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_HOME, Key::Home}, {SDL_SCANCODE_END, Key::End}, {SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown}, {SDL_SCANCODE_MINUS, Key::Minus}, {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash}, {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::Apostrophe}, {SDL_SCANCODE_GRAVE, Key::Grave}, {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period}, {SDL_SCANCODE_SLASH, Key::Slash}, {SDL_SCANCODE_KP_0, Key::Keypad0},
    {SDL_SCANCODE_KP_PLUS, Key::KeypadPlus}, {SDL_SCANCODE_KP_MINUS, Key::KeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, Key::KeypadMultiply}, {SDL_SCANCODE_KP_DIVIDE, Key::KeypadDivide},
    {SDL_SCANCODE_KP_PERIOD, Key::KeypadPeriod}, {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F2, Key::F2},
    {SDL_SCANCODE_F3, Key::F3}, {SDL_SCANCODE_F4, Key::F4}, {SDL_SCANCODE_F5, Key::F5}, {SDL_SCANCODE_F6, Key::F6},
    {SDL_SCANCODE_F7, Key::F7}, {SDL_SCANCODE_F8, Key::F8}, {SDL_SCANCODE_F9, Key::F9}, {SDL_SCANCODE_F10, Key::F10},
    {SDL_SCANCODE_0, Key::Num0}};

// The letters, the digits 1 to 9 and the keypad's 1 to 9 run in order in both lists.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

std::optional<Key> KeyFromScancode(SDL_Scancode scancode) {
  // Letters are looked up by name, so only SDL's scancodes need to be in order here: C is offset
  // 2, which picks kLetters[2].
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return KeyFromName(std::string_view(&kLetters[scancode - SDL_SCANCODE_A], 1));
  }
  // SDL places 0 after 9, so 0 is in the table and this range starts at 1. Scancode 3 is offset 2
  // and gives Num1 + 2, which relies on Num1 to Num9 being consecutive in Key.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Num1) + (scancode - SDL_SCANCODE_1));
  }
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return static_cast<Key>(static_cast<int>(Key::Keypad1) + (scancode - SDL_SCANCODE_KP_1));
  }
  for (const ScancodeKey& s : kScancodeKeys) {
    if (s.scancode == scancode) return s.key;
  }
  return std::nullopt;
}

void KeyboardDevice::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    ReleaseAll();
    return;
  }
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return;
  const std::optional<Key> key = KeyFromScancode(e.key.keysym.scancode);
  if (!key) return;
  const size_t k = Index(*key);
  const bool down = e.type == SDL_KEYDOWN;
  // The up ends the wait set by ReleaseHeld, so the next down counts again.
  if (!down) waitingForUp_[k] = false;
  if (down && waitingForUp_[k]) return;
  // Both tests are needed: a repeat can arrive while held_ is false, after ReleaseAll, and then
  // holds the key without a press. Return and keypad Enter share one Key, so the second to go down
  // adds no press.
  if (down && e.key.repeat == 0 && !held_[k]) Pressed(*key);
  held_[k] = down;
}

bool KeyboardDevice::TakePress(Key key) {
  const bool pressed = pressed_[Index(key)];
  pressed_[Index(key)] = false;
  return pressed;
}

void KeyboardDevice::ReleaseAll() {
  held_.fill(false);
  scriptHeld_.fill(false);
  pressed_.fill(false);
  firstPress_.reset();
  // The waits go too, since a wait whose up never arrives would swallow the key's next down.
  waitingForUp_.fill(false);
}

void KeyboardDevice::ReleaseHeld() {
  for (size_t k = 0; k < held_.size(); ++k) {
    // Only keys held by events wait for an up. Presses not yet taken stay in pressed_ and
    // firstPress_.
    if (held_[k]) waitingForUp_[k] = true;
    held_[k] = false;
  }
  scriptHeld_.fill(false);
}

void KeyboardDevice::TakeScriptKeys(const InputState& input) {
  for (size_t k = 0; k < scriptHeld_.size(); ++k) {
    const bool held = input.KeyHeldOn(InputSource::Script, static_cast<Key>(k));
    // Only the change from up to held is a press, and not if the physical key is already down.
    if (held && !scriptHeld_[k] && !held_[k]) Pressed(static_cast<Key>(k));
    scriptHeld_[k] = held;
  }
}

void KeyboardDevice::Write(InputState& input, bool bound) const {
  // Raw keys come from held_ alone, so script keys are not repeated under the keyboard source.
  for (size_t k = 0; k < held_.size(); ++k) input.SetKey(InputSource::Keyboard, static_cast<Key>(k), held_[k]);
  // This runs even when bound is false, so that targets held earlier are written as let go.
  InputBindings::Active().Write(
      InputSource::Keyboard, [this, bound](Key k) { return bound && Held(k); }, [](PadButton) { return false; },
      input);
}

void KeyboardDevice::Pressed(Key key) {
  pressed_[Index(key)] = true;
  // If A then B go down before TakeAnyPress, it returns A and B's press is dropped.
  if (!firstPress_) firstPress_ = key;
}

std::optional<Key> KeyboardDevice::TakeAnyPress() {
  pressed_.fill(false);
  return std::exchange(firstPress_, std::nullopt);
}

}  // namespace rw
