// The binding table and the pad buttons' names.
#include "platform/input/InputBindings.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/Engine.h"

namespace rw {
namespace {

// Holds which keys and pad buttons drive each target and turns what is held into axis and button
// values. A device calls Write with its own tests for a held key and button; Write uses AxisHalf
// to tell axis halves from plain buttons and joins the halves of each axis. The name arrays are
// indexed by PadButton, so their order must follow the enum.
constexpr std::array<const char*, static_cast<size_t>(PadButton::kCount)> kPadButtonNames{
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
// Too few names would leave null at the end, so a new PadButton without one stops the build.
static_assert(kPadButtonNames.back() != nullptr, "every pad button has a name");
constexpr std::array<const char*, static_cast<size_t>(PadButton::kCount)> kPadButtonLabels{
    "A", "B", "X", "Y", "Back", "Guide", "Start", "L stick", "R stick", "L shoulder", "R shoulder",
    "D-pad up", "D-pad down", "D-pad left", "D-pad right"};
static_assert(kPadButtonLabels.back() != nullptr, "every pad button has a label");
// The devices turn one into the other by number.
static_assert(static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
// Both are 14; as the last button, DpadRight shifts when one is inserted ahead of it, and the
// build stops.
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

// KeysOf and ButtonsOf return references, so an unknown target needs an empty list that outlives
// the call.
const std::vector<Key> kNoKeys;
const std::vector<PadButton> kNoButtons;

}  // namespace

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < kPadButtonNames.size(); ++i) {
    if (name == kPadButtonNames[i]) return static_cast<PadButton>(i);
  }
  return std::nullopt;
}

const char* PadButtonName(PadButton button) { return kPadButtonNames[static_cast<size_t>(button)]; }

// The strings are built once, on the first call, so the returned reference stays good afterwards;
// `button` must be below kCount.
const std::string& PadButtonInput(PadButton button) {
  static const std::array<std::string, static_cast<size_t>(PadButton::kCount)> names = [] {
    std::array<std::string, static_cast<size_t>(PadButton::kCount)> all;
    for (size_t i = 0; i < all.size(); ++i) all[i] = std::string("Pad") + kPadButtonNames[i];
    return all;
  }();
  return names[static_cast<size_t>(button)];
}

const char* PadButtonLabel(PadButton button) { return kPadButtonLabels[static_cast<size_t>(button)]; }

// "Vertical-" gives "Vertical" and -1; a lone "+" has no axis name and is refused. On false,
// `axis` and `sign` are left as they were.
bool AxisHalf(std::string_view target, std::string& axis, float& sign) {
  if (target.size() < 2 || (target.back() != '+' && target.back() != '-')) return false;
  axis = std::string(target.substr(0, target.size() - 1));
  sign = target.back() == '+' ? 1.0f : -1.0f;
  return true;
}

InputBindings& InputBindings::Active() { return *EngineLocal<InputBindings>(); }

BindingCapture& BindingCapture::Active() { return *EngineLocal<BindingCapture>(); }

InputBindings::InputBindings() {
  using P = PadButton;
  Set("Vertical+", {Key::W, Key::Up}, {P::DpadUp});
  Set("Vertical-", {Key::S, Key::Down}, {P::DpadDown});
  Set("Horizontal-", {Key::A, Key::Left}, {P::DpadLeft});
  Set("Horizontal+", {Key::D, Key::Right}, {P::DpadRight});
  Set("Jump", {Key::Space}, {P::A});
  Set(kPause, {Key::P}, {P::Start});
  Set(kBack, {Key::Escape}, {P::B, P::Back});
}

// Empty lists do not remove the target: Write goes on reporting it as not held. Adding a target
// can move the entries, so references from KeysOf or ButtonsOf must not be kept across it.
void InputBindings::Set(const std::string& target, std::vector<Key> keys, std::vector<PadButton> buttons) {
  auto it =
      std::find_if(bindings_.begin(), bindings_.end(), [&target](const InputBinding& b) { return b.target == target; });
  if (it == bindings_.end()) it = bindings_.insert(bindings_.end(), InputBinding{target, {}, {}});
  it->keys = std::move(keys);
  it->buttons = std::move(buttons);
}

const InputBinding* InputBindings::Find(std::string_view target) const {
  auto it =
      std::find_if(bindings_.begin(), bindings_.end(), [target](const InputBinding& b) { return b.target == target; });
  return it == bindings_.end() ? nullptr : &*it;
}

const std::vector<Key>& InputBindings::KeysOf(std::string_view target) const {
  const InputBinding* b = Find(target);
  return b != nullptr ? b->keys : kNoKeys;
}

const std::vector<PadButton>& InputBindings::ButtonsOf(std::string_view target) const {
  const InputBinding* b = Find(target);
  return b != nullptr ? b->buttons : kNoButtons;
}

void InputBindings::Write(InputSource source, const std::function<bool(Key)>& keyHeld,
                          const std::function<bool(PadButton)>& buttonHeld, InputState& input) const {
  std::vector<std::pair<std::string, float>> axes;
  for (const InputBinding& b : bindings_) {
    // A target counts once however many of its inputs are held: W and Up together still give 1.
    const bool held = std::any_of(b.keys.begin(), b.keys.end(), keyHeld) ||
                      std::any_of(b.buttons.begin(), b.buttons.end(), buttonHeld);
    std::string axis;
    float sign = 0;
    if (!AxisHalf(b.target, axis, sign)) {
      input.SetButton(source, b.target, held);
      continue;
    }
    auto it = std::find_if(axes.begin(), axes.end(), [&axis](const auto& a) { return a.first == axis; });
    // Entered even when nothing is held, so that the axis is written as 0.
    if (it == axes.end()) it = axes.insert(axes.end(), {axis, 0.0f});
    if (held) it->second += sign;
  }
  // Written after the loop because the two halves may stand apart in the table; with both held, +1
  // and -1 leave 0.
  for (const auto& [axis, value] : axes) input.SetAxis(source, axis, value);
}

}  // namespace rw
