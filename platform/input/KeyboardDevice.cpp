// Keyboard state from SDL key events.
#include "platform/input/KeyboardDevice.h"

namespace rw {

std::optional<Key> KeyFromScancode(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_P: return Key::P;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_R: return Key::R;
    case SDL_SCANCODE_M: return Key::M;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_F11: return Key::F11;
    case SDL_SCANCODE_F12: return Key::F12;
    default: return std::nullopt;
  }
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
  if (!down) waitingForUp_[k] = false;
  if (down && waitingForUp_[k]) return;
  if (down && e.key.repeat == 0 && !held_[k]) pressed_[k] = true;
  held_[k] = down;
}

bool KeyboardDevice::TakePress(Key key) {
  const bool pressed = pressed_[Index(key)];
  pressed_[Index(key)] = false;
  return pressed;
}

void KeyboardDevice::ReleaseAll() {
  held_.fill(false);
  pressed_.fill(false);
  waitingForUp_.fill(false);
}

void KeyboardDevice::ReleaseHeld() {
  for (size_t k = 0; k < held_.size(); ++k) {
    if (held_[k]) waitingForUp_[k] = true;
    held_[k] = false;
  }
}

void KeyboardDevice::Write(InputState& input) const {
  for (size_t k = 0; k < held_.size(); ++k) input.SetKey(InputSource::Keyboard, static_cast<Key>(k), held_[k]);
  const auto pair = [this](Key plusA, Key plusB, Key minusA, Key minusB) {
    return static_cast<float>((Held(plusA) || Held(plusB)) ? 1 : 0) -
           static_cast<float>((Held(minusA) || Held(minusB)) ? 1 : 0);
  };
  input.SetAxis(InputSource::Keyboard, "Horizontal", pair(Key::D, Key::Right, Key::A, Key::Left));
  input.SetAxis(InputSource::Keyboard, "Vertical", pair(Key::W, Key::Up, Key::S, Key::Down));
  input.SetButton(InputSource::Keyboard, "Jump", Held(Key::Space));
}

}  // namespace rw
