// The table of which keys and gamepad buttons drive each input target: the halves of the axes ("Vertical+",
// "Horizontal-"), the buttons ("Jump", "Back") and the pause key ("Pause"). The devices consult it, so a game
// remaps its controls by setting it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Input.h"

namespace rw {

// The game controller's buttons, in the order SDL numbers them.
enum class PadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, kCount
};
std::optional<PadButton> PadButtonFromName(std::string_view name);
const char* PadButtonName(PadButton button);
// The name as a player reads it: "D-pad up", "R shoulder".
const char* PadButtonLabel(PadButton button);
// The input button that is the pad's own button, held whatever the bindings make of it ("PadA", "PadY"): for
// what answers a pad's button by its name on screen rather than by an action.
const std::string& PadButtonInput(PadButton button);

struct InputBinding {
  std::string target;
  std::vector<Key> keys;
  std::vector<PadButton> buttons;
};

class InputBindings {
 public:
  // The targets the devices know; an axis half ends in '+' or '-'.
  static constexpr const char* kPause = "Pause";
  static constexpr const char* kBack = "Back";

  // The table this engine's devices consult; the classic layout until the game sets its own.
  static InputBindings& Active();
  // WASD and the arrows roll, Space jumps, P pauses, Escape goes back; the pad's d-pad, A, Start, B and Back.
  InputBindings();

  // Replaces what drives `target` (adds the target if it is new).
  void Set(const std::string& target, std::vector<Key> keys, std::vector<PadButton> buttons);
  const std::vector<InputBinding>& all() const { return bindings_; }
  // Empty for a target the table does not hold.
  const std::vector<Key>& KeysOf(std::string_view target) const;
  const std::vector<PadButton>& ButtonsOf(std::string_view target) const;

  // Writes every target to `source` from what is held: the axes as the plus half less the minus half, the rest as
  // buttons.
  void Write(InputSource source, const std::function<bool(Key)>& keyHeld,
             const std::function<bool(PadButton)>& buttonHeld, InputState& input) const;

 private:
  const InputBinding* Find(std::string_view target) const;
  std::vector<InputBinding> bindings_;
};

// A remapping screen waiting for the next key or pad button: while it waits, the devices hand every press to it
// and nothing else (no bound target is held, no menu key acts), so the key being bound does nothing on the way.
class BindingCapture {
 public:
  struct Press {
    std::optional<Key> key;
    std::optional<PadButton> button;
  };
  // This engine's one capture.
  static BindingCapture& Active();

  void Start() {
    waiting_ = true;
    press_.reset();
  }
  void Cancel() {
    waiting_ = false;
    press_.reset();
  }
  bool waiting() const { return waiting_; }
  // The devices' side: the first press while waiting ends the wait.
  void Offer(const Press& press) {
    if (!waiting_) return;
    waiting_ = false;
    press_ = press;
  }
  // The screen's side: the press that ended the wait, once.
  std::optional<Press> Take() { return std::exchange(press_, std::nullopt); }

 private:
  bool waiting_ = false;
  std::optional<Press> press_;
};

// Whether a target names half an axis; `axis` gets the axis's name and `sign` +1 or -1.
bool AxisHalf(std::string_view target, std::string& axis, float& sign);

}  // namespace rw
