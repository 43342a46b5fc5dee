// The keyboard: held keys, the keys bound to the axes and buttons (platform/input/InputBindings), and the presses
// of this frame. A script's keys count as the keyboard's, so a scripted key goes through the bindings too.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>

#include "platform/core/Input.h"

namespace rw {

// Our key for a physical key (by position, so WASD stays put on other layouts), if it is one we use.
std::optional<Key> KeyFromScancode(SDL_Scancode scancode);

class KeyboardDevice {
 public:
  void HandleEvent(const SDL_Event& e);
  // Takes the keys a script holds (the state's script source) as held here too, a new one as a press.
  void TakeScriptKeys(const InputState& input);
  // Held keys, and the bound axes and buttons (all let go unless `bound`), all from the keyboard source.
  void Write(InputState& input, bool bound = true) const;
  // The earliest key that went down since the last call, if any; clears every press.
  std::optional<Key> TakeAnyPress();
  bool Held(Key key) const { return held_[Index(key)] || scriptHeld_[Index(key)]; }
  // Whether the key went down since the last call (repeats do not count); clears it.
  bool TakePress(Key key);
  // Everything up (the window lost the focus, so the ups would never come).
  void ReleaseAll();
  // Lets go of the held keys: one still down counts again only after it has come up and gone down anew, so the
  // key repeats of a finger left on it do not hold it again.
  void ReleaseHeld();

 private:
  static size_t Index(Key key) { return static_cast<size_t>(key); }
  void Pressed(Key key);
  std::array<bool, static_cast<size_t>(Key::kCount)> held_{};
  std::array<bool, static_cast<size_t>(Key::kCount)> pressed_{};
  std::array<bool, static_cast<size_t>(Key::kCount)> waitingForUp_{};
  std::array<bool, static_cast<size_t>(Key::kCount)> scriptHeld_{};
  std::optional<Key> firstPress_;  // the earliest of the presses not yet taken all at once
};

}  // namespace rw
