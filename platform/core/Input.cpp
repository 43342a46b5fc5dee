// Merging of input sources into named axes, buttons and keys.
#include "platform/core/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace rw {
namespace {

// Turns key names into keys and back, and keeps one slot per input source for each axis, button
// and key, so that sources never overwrite each other. The setters fill a source's slot, and the
// readers merge the slots when asked. BeginFrame copies the merged held state, and ButtonDown and
// KeyDown compare against that copy. This table is indexed by Key, so its order must match the
// enum's.
constexpr std::array<const char*, static_cast<size_t>(Key::kCount)> kKeyNames{
    "Escape", "Space", "Return", "Tab", "Backspace", "P", "W", "A", "S", "D", "R", "M",
    "Left", "Right", "Up", "Down", "F11", "F12",
    "B", "C", "E", "F", "G", "H", "I", "J", "K", "L", "N", "O", "Q", "T", "U", "V", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Insert", "Delete", "Home", "End", "PageUp", "PageDown",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Apostrophe", "Grave", "Comma",
    "Period", "Slash",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadPeriod"};
// A name too few would leave a null at the end, which this catches; two names swapped would still
// compile.
static_assert(kKeyNames.back() != nullptr, "every key has a name");

}  // namespace

bool PointerPointFits(float coordinate) { return std::isfinite(coordinate) && std::abs(coordinate) <= kMaxPointerPoints; }

std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i) {
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  }
  // An alias for reading only: KeyName gives "Return" back.
  if (name == "Enter") return Key::Return;
  return std::nullopt;
}

const char* KeyName(Key key) { return kKeyNames[static_cast<size_t>(key)]; }

std::string KeyLabel(Key key) {
  const std::string_view name = KeyName(key);
  std::string label;
  for (size_t i = 0; i < name.size(); ++i) {
    const bool wordStarts =
        std::isupper(static_cast<unsigned char>(name[i])) || std::isdigit(static_cast<unsigned char>(name[i]));
    // Only a lowercase letter before the capital or digit earns a space: "PageUp" becomes "Page
    // Up", while "F11" stays whole.
    if (i > 0 && wordStarts && std::islower(static_cast<unsigned char>(name[i - 1]))) label += ' ';
    label += name[i];
  }
  return label;
}

void InputState::SetAxis(InputSource source, const std::string& axis, float value) {
  // Clamping would let a NaN through, and Axis could then not compare it.
  if (!std::isfinite(value)) value = 0;
  auto& slots = axes_[axis];
  slots[static_cast<size_t>(source)] = std::clamp(value, -1.0f, 1.0f);
}

void InputState::SetButton(InputSource source, const std::string& button, bool held) {
  buttons_[button][static_cast<size_t>(source)] = held;
}

void InputState::SetKey(InputSource source, Key key, bool held) {
  keys_[static_cast<size_t>(key)][static_cast<size_t>(source)] = held;
}

void InputState::ReleaseButton(const std::string& button) {
  // Looked up rather than indexed, so that releasing an unknown button adds no name to
  // ButtonNames.
  auto it = buttons_.find(button);
  if (it != buttons_.end()) it->second.fill(false);
}

void InputState::ClearSource(InputSource source) {
  const auto s = static_cast<size_t>(source);
  // Slots are zeroed but names stay listed. The held state from BeginFrame stays too, so a key
  // cleared and set again within one frame is no new press.
  for (auto& [name, slots] : axes_) slots[s] = 0;
  for (auto& [name, slots] : buttons_) slots[s] = false;
  for (auto& slots : keys_) slots[s] = false;
}

void InputState::ReleaseAll() {
  for (size_t s = 0; s < kSources; ++s) ClearSource(static_cast<InputSource>(s));
}

float InputState::Axis(std::string_view axis) const {
  auto it = axes_.find(axis);
  if (it == axes_.end()) return 0;
  float best = 0;
  for (float v : it->second) {
    // Compared by magnitude, returned with its sign: 0.4 and -0.9 give -0.9. On a tie the earlier
    // source in the enum wins.
    if (std::abs(v) > std::abs(best)) best = v;
  }
  return best;
}

bool InputState::Button(std::string_view button) const {
  auto it = buttons_.find(button);
  if (it == buttons_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [](bool b) { return b; });
}

bool InputState::ButtonDown(std::string_view button) const {
  auto before = buttonsBefore_.find(button);
  // A button first set since the last BeginFrame has no entry yet and counts as not held before.
  const bool wasHeld = before != buttonsBefore_.end() && before->second;
  return Button(button) && !wasHeld;
}

bool InputState::KeyHeld(Key key) const {
  const auto& slots = keys_[static_cast<size_t>(key)];
  return std::any_of(slots.begin(), slots.end(), [](bool b) { return b; });
}

bool InputState::KeyHeldOn(InputSource source, Key key) const {
  return keys_[static_cast<size_t>(key)][static_cast<size_t>(source)];
}

float InputState::AxisOn(InputSource source, std::string_view axis) const {
  auto it = axes_.find(axis);
  return it == axes_.end() ? 0 : it->second[static_cast<size_t>(source)];
}

bool InputState::KeyDown(Key key) const { return KeyHeld(key) && !keysBefore_[static_cast<size_t>(key)]; }

std::vector<std::string> InputState::AxisNames() const {
  std::vector<std::string> names;
  for (const auto& [name, slots] : axes_) names.push_back(name);
  return names;
}

std::vector<std::string> InputState::ButtonNames() const {
  std::vector<std::string> names;
  for (const auto& [name, slots] : buttons_) names.push_back(name);
  return names;
}

void InputState::BeginFrame() {
  // Must run before the frame's new input is set, or a fresh press would be recorded as already
  // held and ButtonDown would miss it.
  for (const auto& [name, slots] : buttons_) buttonsBefore_[name] = Button(name);
  for (size_t k = 0; k < keys_.size(); ++k) keysBefore_[k] = KeyHeld(static_cast<Key>(k));
}

}  // namespace rw
