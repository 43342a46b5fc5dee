// The controls page's rows, its capture of the next key or pad button, and its messages.
#include "frontend/ControlsMenu.h"

#include "frontend/MenuSteps.h"
#include "platform/core/FileIo.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/input/InputBindings.h"
#include "services/ActiveControls.h"
#include "services/DesktopSettings.h"

// Rebinds one slot at a time. Capture notes the chosen cell in waiting_ and starts the shared
// BindingCapture; Update polls it each frame and, once it stops waiting, hands the press to
// Finish, which changes the active desktop settings or shows why it was refused. Refresh paints
// the cells from those settings and from waiting_, so it has to run after either changes.
RW_COMPONENT(ControlsMenu) {
  t.SinglePerObject();
  t.Op("Capture", &ControlsMenu::Capture);
  t.Op("ResetDefaults", &ControlsMenu::ResetDefaults);
}

namespace {

// The first index is the kind, 0 for keys and 1 for buttons, in the order Refresh loops; the names
// must match the cells in the scene.
constexpr const char* kCellNames[2][kControlSlots] = {{"Key0", "Key1"}, {"Button0", "Button1"}};
constexpr const char* kWaitingLabel = "...";
constexpr const char* kEmptyLabel = "-";
// The cell waiting for a press stands out in the message's gold.
constexpr rw::Color kWaitingColour{0.95f, 0.76f, 0.31f, 1};
constexpr rw::Color kCellColour{1, 1, 1, 1};

// With one key in the list, slot 0 shows its label and slot 1 shows "-".
template <class T, class Name>
std::string SlotLabel(const std::vector<T>& list, size_t slot, Name name) {
  return slot < list.size() ? std::string(name(list[slot])) : kEmptyLabel;
}

}  // namespace

void ControlsMenu::Awake() {
  MenuSteps::WarnUnsetReferences(*this);
}

// The controls may have changed while the page was hidden (the settings read, a script's bind).
void ControlsMenu::OnEnable() {
  SetMessage("");
  Refresh();
}

// Cancels the shared capture only if this page is waiting on it, so hiding an idle page leaves
// another screen's capture alone.
void ControlsMenu::OnDisable() {
  if (!waiting_) return;
  waiting_.reset();
  rw::BindingCapture::Active().Cancel();
}

std::optional<ControlsMenu::Cell> ControlsMenu::ParseCell(const std::string& cell) {
  const size_t first = cell.find('/');
  const size_t second = first == std::string::npos ? first : cell.find('/', first + 1);
  // "jump/keys/0" has its second slash at 9 and 11 characters, and 9 + 2 = 11 leaves exactly one
  // for the slot; "jump/keys/10" fails here.
  if (second == std::string::npos || second + 2 != cell.size()) return std::nullopt;
  const std::optional<ControlAction> action = ControlActionFromName(cell.substr(0, first));
  const std::string kind = cell.substr(first + 1, second - first - 1);
  const char slot = cell.back();
  if (!action || (kind != "keys" && kind != "buttons") || slot < '0' || slot >= '0' + static_cast<int>(kControlSlots)) {
    return std::nullopt;
  }
  return Cell{*action, kind == "buttons", static_cast<size_t>(slot - '0')};
}

void ControlsMenu::Capture(std::string cell) {
  const std::optional<Cell> parsed = ParseCell(cell);
  if (!parsed) {
    rw::Log::Warn("{}: ControlsMenu cannot capture '{}': \"ACTION/keys/SLOT\" or \"ACTION/buttons/SLOT\" is expected",
                  gameObject().Path(), rw::Excerpt(cell));
    return;
  }
  // Capturing a second cell during a wait moves the wait there, and Refresh gives the first its
  // label back. A malformed cell has returned above, leaving a wait in progress as it was.
  waiting_ = parsed;
  rw::BindingCapture::Active().Start();
  SetMessage(rw::Format("Press a {} for {}... (Escape keeps it)", parsed->button ? "pad button" : "key",
                        ControlActionLabel(parsed->action)));
  Refresh();
}

void ControlsMenu::ResetDefaults() {
  // Drops a wait in progress first, or the next press would still be bound, over the defaults.
  OnDisable();
  ActiveDesktopSettings().controls = DefaultControlBindings();
  ControlsChanged();
  SetMessage("The default controls are back.");
  Refresh();
}

void ControlsMenu::Update() {
  if (!waiting_) {
    if (!(ActiveDesktopSettings().controls == shown_)) Refresh();
    return;
  }
  rw::BindingCapture& capture = rw::BindingCapture::Active();
  if (capture.waiting()) return;
  // Copied because the reset destroys it, and reset before Refresh so that the cell shows its
  // binding again instead of "...".
  const Cell cell = *waiting_;
  waiting_.reset();
  const std::optional<rw::BindingCapture::Press> press = capture.Take();
  // Something else ended the wait (a scene load, another screen): nothing was pressed for us.
  if (press) Finish(cell, *press);
  if (!press) SetMessage("");
  Refresh();
}

void ControlsMenu::Finish(const Cell& cell, const rw::BindingCapture::Press& press) {
  // The key that ended the wait must not act as well (Escape going back, a new jump key jumping).
  rw::Input::ReleaseHeld();
  // Tested before the kind of press, so Escape leaves a pad button's cell unchanged too instead of
  // being refused as a key.
  if (press.key == rw::Key::Escape) {
    SetMessage("");
    return;
  }
  std::string refusal;
  ControlBindings& controls = ActiveDesktopSettings().controls;
  // A press without a button counts as a key, so the branches below rely on it carrying one or the
  // other.
  if (cell.button != press.button.has_value()) {
    refusal = cell.button ? "That was a key: press a pad button." : "That was a pad button: press a key.";
  } else if (cell.button) {
    refusal = BindControlButton(controls, cell.action, cell.slot, *press.button);
  } else {
    refusal = BindControlKey(controls, cell.action, cell.slot, *press.key);
  }
  // An empty refusal means the binding was taken: it clears the prompt, and only then is the
  // change announced.
  SetMessage(refusal);
  if (refusal.empty()) ControlsChanged();
}

void ControlsMenu::SetMessage(const std::string& text) {
  if (message) message->text = text;
}

void ControlsMenu::Refresh() {
  if (!rows) return;
  const ControlBindings& controls = ActiveDesktopSettings().controls;
  shown_ = controls;
  for (size_t i = 0; i < kControlActions; ++i) {
    const auto action = static_cast<ControlAction>(i);
    for (int kind = 0; kind < 2; ++kind) {
      for (size_t slot = 0; slot < kControlSlots; ++slot) {
        const std::string path = rw::Format("{}/{}/Label", ControlActionName(action), kCellNames[kind][slot]);
        rw::Transform* label = rows->transform().Find(path);
        rw::Text* text = label != nullptr ? label->gameObject().GetComponent<rw::Text>() : nullptr;
        // A row or cell the scene lacks is skipped, and the rest are still painted.
        if (text == nullptr) continue;
        const bool waiting = waiting_ && waiting_->action == action && waiting_->button == (kind == 1) &&
                             waiting_->slot == slot;
        text->color = waiting ? kWaitingColour : kCellColour;
        text->text = waiting ? kWaitingLabel
                     : kind == 0 ? SlotLabel(controls[action].keys, slot, rw::KeyLabel)
                                 : SlotLabel(controls[action].buttons, slot, rw::PadButtonLabel);
      }
    }
  }
}
