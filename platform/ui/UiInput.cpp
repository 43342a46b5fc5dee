// Pointer input on the interface and the menu focus.
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/JumpButton.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiQuery.h"

namespace rw {
namespace {

// Turns queued pointer events into hovering, presses and clicks, and moves a menu focus between
// buttons. PollInput passes the events to Down, Move and Up, which keep a Finger record from press
// to release, and RefreshLooks then writes the outcome into the buttons' flags. The script command
// for pointers joins the same queue, while the one for presses clicks a button directly.
// ParseFloat, used by the former, takes a word only if the whole of it is a finite number, so
// "12x" and "inf" fail.
bool ParseFloat(const std::string& s, float& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Scripts touch the screen like a finger: "pointer ID down|move|up X Y" in window points (0 is the mouse).
[[maybe_unused]] const bool kPointerCommand = [] {
  ScriptRunner::AddCommand("pointer", 4, 4, [](const std::vector<std::string>& a) -> std::string {
    PointerEvent e;
    float id = 0;
    // Checked before it becomes an int: a float past INT_MAX has no int to be.
    if (!ParseFloat(a[0], id) || id < 0 || id > static_cast<float>(kMaxPointerId) || id != std::floor(id)) {
      return Format("pointer takes an id from 0 to {}", kMaxPointerId);
    }
    e.id = static_cast<int>(id);
    if (a[1] == "down") {
      e.phase = PointerEvent::Phase::Down;
    } else if (a[1] == "move") {
      e.phase = PointerEvent::Phase::Move;
    } else if (a[1] == "up") {
      e.phase = PointerEvent::Phase::Up;
    } else {
      return "pointer takes down, move or up";
    }
    if (!ParseFloat(a[2], e.position.x) || !ParseFloat(a[3], e.position.y) || !PointerPointFits(e.position.x) ||
        !PointerPointFits(e.position.y)) {
      const long most = static_cast<long>(kMaxPointerPoints);
      return Format("pointer takes X and Y in points, from -{} to {}", most, most);
    }
    if (Engine::Get().Find<UiInput>() == nullptr) return "pointer needs the interface input (UiInput)";
    Engine::Get().input().PushPointer(e);
    return {};
  });
  return true;
}();

// "press OPERATION [ARG]" taps, as a player would, the button that calls the operation.
[[maybe_unused]] const bool kPressCommand = [] {
  ScriptRunner::AddCommand("press", 1, 2, [](const std::vector<std::string>& a) -> std::string {
    const Json arg = a.size() > 1 ? ScriptRunner::ArgFromWord(a[1]) : Json();
    // Without a second word the argument is null, and a button calling the operation matches
    // whatever its argument.
    Button* b = FindButtonFor(Engine::Get().scene(), a[0], a.size() > 1 ? &arg : nullptr);
    if (b == nullptr) {
      return Format("no active, interactable, uncovered button calls {}{}", Excerpt(a[0]),
                    a.size() > 1 ? " with " + Excerpt(a[1]) : std::string());
    }
    // FindButtonFor has already checked what Click checks. No PointerClickScope is open here, so
    // the direct click listener hears of it.
    b->Click();
    return {};
  });
  return true;
}();

}  // namespace

void UiInput::PollInput(InputState& input) {
  for (size_t i = 0; i < input.Pointers().size(); ++i) {
    const PointerEvent e = input.Pointers()[i];
    switch (e.phase) {
      case PointerEvent::Phase::Down: Down(e); break;
      case PointerEvent::Phase::Move: Move(e); break;
      case PointerEvent::Phase::Up: Up(e); break;
    }
  }
  input.ClearPointers();
  KeepFocus();
  RefreshLooks();
}

void UiInput::SceneUnloading() {
  fingers_.clear();
  hover_ = nullptr;
  focus_ = nullptr;
  coveredFocus_.clear();
  shown_.clear();
}

void UiInput::ReleaseHeld() {
  // Fingers whose control no longer exists go too, which is what the dangling test adds. Fingers
  // on buttons stay, and their release can still click.
  std::erase_if(fingers_, [](const Finger& f) { return f.control || f.control.IsDangling(); });
  Joystick::ReleaseAll();
  JumpButton::ReleaseAll();
}

// The result points into fingers_ and holds only until that vector next changes.
UiInput::Finger* UiInput::FindFinger(int id) {
  for (Finger& f : fingers_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// Climbs from the top-most graphic to the nearest enabled control or button, which alone decides:
// if it refuses, the press goes no further out. A graphic with neither above it swallows the
// press, so a plain panel shields what lies behind it.
void UiInput::Down(const PointerEvent& e) {
  // A down for a pointer we still track means its up was lost: let the old one go first.
  if (FindFinger(e.id) != nullptr) Up(e);
  if (e.id == 0) hover_ = ButtonAt(Engine::Get().scene(), e.position, ScreenSize());
  Graphic* hit = HitTest(Engine::Get().scene(), e.position, ScreenSize());
  if (hit == nullptr) return;
  Finger finger;
  finger.id = e.id;
  for (const Transform* t = &hit->transform(); t != nullptr; t = t->parent()) {
    const GameObject& object = t->gameObject();
    if (auto* control = object.GetComponent<ScreenControl>(); control != nullptr && control->isActiveAndEnabled()) {
      const Canvas* canvas = CanvasOf(object);
      // A control that refuses the press is not recorded, so it gets no moves and no release from
      // this finger.
      if (canvas == nullptr || !control->PointerDown(e.id, ScreenToCanvas(*canvas, e.position, ScreenSize()))) return;
      finger.control = control;
      break;
    }
    if (auto* button = object.GetComponent<Button>(); button != nullptr && button->isActiveAndEnabled()) {
      if (!button->CanBeClicked()) return;
      finger.button = button;
      finger.over = true;
      break;
    }
  }
  if (finger.control || finger.button) fingers_.push_back(finger);
}

void UiInput::Move(const PointerEvent& e) {
  const Scene& scene = Engine::Get().scene();
  if (e.id == 0) hover_ = ButtonAt(scene, e.position, ScreenSize());
  Finger* finger = FindFinger(e.id);
  if (finger == nullptr) return;
  // A held control receives the moves wherever the finger goes, even outside its rectangle.
  if (ScreenControl* control = finger->control.get()) {
    if (const Canvas* canvas = CanvasOf(control->gameObject())) {
      control->PointerMove(e.id, ScreenToCanvas(*canvas, e.position, ScreenSize()));
    }
  } else if (finger->button) {
    // Sliding off the button lifts its pressed look and sliding back restores it. The mouse reuses
    // the button just found for hovering.
    finger->over = (e.id == 0 ? hover_.get() : ButtonAt(scene, e.position, ScreenSize())) == finger->button.get();
  }
}

void UiInput::Up(const PointerEvent& e) {
  Finger* finger = FindFinger(e.id);
  if (e.id == 0) hover_ = ButtonAt(Engine::Get().scene(), e.position, ScreenSize());
  if (finger == nullptr) return;
  // Copied and erased before the click, because a handler may load a scene; SceneUnloading then
  // clears fingers_ and the pointer would dangle.
  const Finger gone = *finger;
  fingers_.erase(fingers_.begin() + (finger - fingers_.data()));
  if (ScreenControl* control = gone.control.get()) {
    control->PointerUp(e.id);
  } else if (Button* button = gone.button.get()) {
    // A click needs the release over the same button the press went down on.
    if (ButtonAt(Engine::Get().scene(), e.position, ScreenSize()) == button) {
      // Keeps the direct click listener silent for as long as the click runs.
      const PointerClickScope byPointer;
      button->Click();
    }
  }
}

void UiInput::SetFocus(Button* button) { focus_ = button; }

namespace {
constexpr float kOtherRowWeight = 2;
constexpr size_t kCoveredFocusKept = 8;  // panels over panels over a screen: never more deep than this
// What a focus may rest on; the same test as FocusableButtons, for one button.
bool CanTakeFocus(const Button& b) { return b.CanBeClicked() && CanvasOf(b.gameObject()) != nullptr && !b.IsCovered(); }
}  // namespace

Button* UiInput::DefaultFocus() const {
  Button* best = nullptr;
  for (Button* b : InstanceList<Button>::All()) {
    if (b->defaultFocus <= 0 || (best != nullptr && b->defaultFocus <= best->defaultFocus)) continue;
    if (CanTakeFocus(*b)) best = b;
  }
  return best;
}

Button* UiInput::NeighbourOf(const Vec2& centre) {
  FocusableButtons(Engine::Get().scene(), candidates_);
  const Vec2 screen = ScreenSize();
  Button* nearest = nullptr;
  float nearestDistance = 0;
  for (Button* b : candidates_) {
    // A row reads as a group: one beside the lost button is nearer than one as far above or below it.
    const Vec2 d = glm::abs(ButtonCentre(*b, screen) - centre);
    const float distance = d.x + kOtherRowWeight * d.y;
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = b;
      nearestDistance = distance;
    }
  }
  return nearest;
}

void UiInput::KeepFocus() {
  Button* current = focus_.get();
  if (current != nullptr && CanTakeFocus(*current)) {
    focusCentre_ = ButtonCentre(*current, ScreenSize());
    return;
  }
  // Covered by a panel that opened above it, the focus is kept to come back to when that panel closes, as a
  // desktop dialog gives the focus back to what opened it.
  const bool covered = current != nullptr && current->CanBeClicked() && current->IsCovered();
  if (covered) {
    if (coveredFocus_.size() == kCoveredFocusKept) coveredFocus_.erase(coveredFocus_.begin());
    coveredFocus_.push_back(focus_);
  }
  for (size_t i = coveredFocus_.size(); i-- > 0;) {
    Button* back = coveredFocus_[i].get();
    if (back == nullptr || !CanTakeFocus(*back)) continue;
    coveredFocus_.resize(i);
    SetFocusAt(back);
    return;
  }
  std::erase_if(coveredFocus_, [](const Ref<Button>& b) { return !b; });
  if (Button* main = DefaultFocus()) {
    SetFocusAt(main);
    return;
  }
  focus_ = nullptr;
  // A button that went from a panel still shown (the carousel's arrow at its end, a hidden choice) hands the
  // focus to what is nearest; one whose whole panel closed takes it with it, so play goes on with no focus shown.
  // A panel above that names no main button (a video playing) gets none either: a second Enter, meant for what
  // opened it, must not press whatever lies nearest on it.
  const bool panelStays = !covered && current != nullptr && current->transform().parent() != nullptr &&
                          current->transform().parent()->gameObject().activeInHierarchy();
  if (!panelStays) return;
  if (Button* next = NeighbourOf(focusCentre_)) SetFocusAt(next);
}

void UiInput::SetFocusAt(Button* button) {
  focus_ = button;
  focusCentre_ = ButtonCentre(*button, ScreenSize());
}

bool UiInput::ClickCancel() {
  FocusableButtons(Engine::Get().scene(), candidates_);
  // Scene order draws later panels above earlier ones: the last one found is the top-most.
  for (auto it = candidates_.rbegin(); it != candidates_.rend(); ++it) {
    if ((*it)->cancel) return (*it)->Click();
  }
  return false;
}

bool UiInput::MoveFocus(const Vec2& direction) {
  KeepFocus();
  const Vec2 screen = ScreenSize();
  FocusableButtons(Engine::Get().scene(), candidates_);
  if (candidates_.empty()) return false;
  Button* current = focus_.get();
  // Left and right move a focused slider's handle; up and down still leave it.
  if (current != nullptr && direction.y == 0 && direction.x != 0) {
    if (Slider* slider = current->gameObject().GetComponent<Slider>(); slider != nullptr && slider->CanBeMoved()) {
      slider->Step(direction.x > 0 ? 1 : -1);
      return false;
    }
  }
  if (current == nullptr || std::find(candidates_.begin(), candidates_.end(), current) == candidates_.end()) {
    // The first focus goes to the top-most, then left-most button: where reading starts.
    Button* first = *std::min_element(candidates_.begin(), candidates_.end(), [&](Button* a, Button* b) {
      const Vec2 ca = ButtonCentre(*a, screen);
      const Vec2 cb = ButtonCentre(*b, screen);
      return ca.y != cb.y ? ca.y < cb.y : ca.x < cb.x;
    });
    focus_ = first;
    return true;
  }
  centres_.clear();
  for (Button* b : candidates_) centres_.push_back(ButtonCentre(*b, screen));
  const int next = NearestInDirection(centres_, ButtonCentre(*current, screen), direction);
  if (next < 0 || candidates_[static_cast<size_t>(next)] == current) return false;
  focus_ = candidates_[static_cast<size_t>(next)];
  return true;
}

bool UiInput::ClickFocus() {
  KeepFocus();
  Button* button = focus_.get();
  return button != nullptr && button->Click();
}

// Clears the flags set last time before setting the new ones, or a button left by the pointer
// would stay lit. A button may stand in shown_ more than once; clearing it again changes nothing.
void UiInput::RefreshLooks() {
  for (const Ref<Button>& b : shown_) {
    if (b) {
      b->hovered = false;
      b->pressed = false;
    }
  }
  shown_.clear();
  if (hover_) {
    hover_->hovered = true;
    shown_.push_back(hover_);
  }
  if (focus_) {
    focus_->hovered = true;
    shown_.push_back(focus_);
  }
  for (const Finger& f : fingers_) {
    if (f.button && f.over) {
      f.button->pressed = true;
      shown_.push_back(f.button);
    }
  }
}

}  // namespace rw
