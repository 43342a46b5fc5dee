// Layout, groups, buttons and hit-testing of the interface, and the registration of its components.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"

namespace rw {

// Registers the interface's components and does the geometry behind drawing and clicking them. A
// layout query walks from an object up to its outermost canvas, then resolves each anchored
// rectangle back down, in canvas units fixed by the canvas's scale factor. Hit-testing takes the
// graphics in draw order and searches them backwards, so what is drawn last is hit first. Buttons
// build on both: a click needs the button enabled, its groups interactable and its centre
// uncovered. Nothing is cached here, so each query reads the hierarchy as it stands.
RW_COMPONENT(RectTransform) { t.SinglePerObject(); }

RW_COMPONENT(Canvas) { t.SinglePerObject(); }

RW_COMPONENT(Image) { t.SinglePerObject(); }
RW_COMPONENT(RawImage) { t.SinglePerObject(); }

RW_COMPONENT(Text) { t.SinglePerObject(); }

RW_COMPONENT(CanvasGroup) { t.SinglePerObject(); }

RW_COMPONENT(Button) { t.SinglePerObject(); }

// The anchors mark a box in the parent, sizeDelta is added to that box's size, and the pivot is
// the point held in place. In a 1000x500 parent at the origin, the default fields give lo = hi =
// (500, 250) and a rectangle from (450, 200) to (550, 300). With anchors 0 to 1 across and
// sizeDelta.x of -20 it is 980 wide, 10 in from each side.
Rect RectTransform::ComputeRect(const Rect& parentRect) const {
  const Vec2 parentSize = parentRect.size();
  const Vec2 lo = parentRect.min + parentSize * anchorMin;
  const Vec2 hi = parentRect.min + parentSize * anchorMax;
  const Vec2 size = (hi - lo) + sizeDelta;
  const Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  Rect r;
  r.min = pivotAt - size * pivot;
  r.max = r.min + size;
  return r;
}

namespace {
constexpr float kSmallestInterfaceScale = 0.75f;
constexpr float kLargestInterfaceScale = 1.5f;

struct InterfaceScaleState {
  float scale = 1;
};
}  // namespace

void SetInterfaceScale(float scale) {
  // NaN fails both comparisons, so finiteness is tested by itself. A scale of 2 becomes 1.5, while
  // NaN or infinity becomes 1.
  if (!std::isfinite(scale) || scale < kSmallestInterfaceScale || scale > kLargestInterfaceScale) {
    const float fixed = std::isfinite(scale) ? std::clamp(scale, kSmallestInterfaceScale, kLargestInterfaceScale) : 1.0f;
    Log::Warn("interface scale {} is outside {}..{}; using {}", scale, kSmallestInterfaceScale, kLargestInterfaceScale,
              fixed);
    scale = fixed;
  }
  EngineLocal<InterfaceScaleState>()->scale = scale;
}

float InterfaceScale() { return EngineLocal<InterfaceScaleState>()->scale; }

float Canvas::ScaleFactor(const Vec2& screenSize) const {
  // Keeps the divisions and logarithms below finite when a reference side is zero or negative.
  const Vec2 ref = glm::max(referenceResolution, Vec2(1));
  const float logW = std::log2(std::max(screenSize.x, 1.0f) / ref.x);
  const float logH = std::log2(std::max(screenSize.y, 1.0f) / ref.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blends the two ratios as logarithms, so twice the width and half the height cancel out at a
  // match of 0.5. A 3840x1080 screen on a 1920x1080 reference gives logs 1 and 0, hence 2^0.5,
  // about 1.41.
  const float designed = std::pow(2.0f, logW + (logH - logW) * match);
  const float scale = InterfaceScale();
  if (scale <= 1) return designed * scale;
  // Layouts fit a tall screen as wide as the reference is tall (1080 units of 1920x1080), so a larger interface
  // stops where the canvas would grow narrower than that: a tall window keeps every row on screen. It stops too
  // where the canvas would grow shorter than its layouts need: a wide window keeps its screens apart.
  float largest = std::max(screenSize.x, 1.0f) / std::min(ref.x, ref.y);
  if (minimumHeight > 0) largest = std::min(largest, std::max(screenSize.y, 1.0f) / minimumHeight);
  // The outer limit is never below the designed factor, so asking for a larger interface cannot
  // shrink it. On 1920x1080 with the same reference and a minimumHeight of 900, largest is 1.2,
  // and a scale of 1.5 yields 1.2.
  return std::min(designed * scale, std::max(designed, largest));
}

Rect Canvas::CanvasRect(const Vec2& screenSize) const {
  Rect r;
  r.max = screenSize / ScaleFactor(screenSize);
  return r;
}

Canvas* CanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    // No stop at the first match: the outermost canvas wins, and a nested one does not start a
    // layout of its own.
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

Rect LayoutRect(const GameObject& object, const Vec2& screenSize) {
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    chain.push_back(&t->gameObject());
    if (auto* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
  }
  // Without a canvas there are no canvas units, so the whole screen stands in, in pixels.
  if (canvas == nullptr) return Rect{{0, 0}, screenSize};
  Rect rect = canvas->CanvasRect(screenSize);
  bool inside = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // The canvas takes its rectangle from the screen, so its own RectTransform and everything
    // above it are left out. Below it, an object without a RectTransform passes its parent's
    // rectangle on unchanged.
    if (*it == &canvas->gameObject()) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (auto* rt = (*it)->GetComponent<RectTransform>()) rect = rt->ComputeRect(rect);
  }
  return rect;
}

// Screen y runs down and canvas y runs up, hence the flip. At scale 2 on a screen 1080 high, (200,
// 80) becomes (100, 500).
Vec2 ScreenToCanvas(const Canvas& canvas, const Vec2& p, const Vec2& screenSize) {
  const float s = canvas.ScaleFactor(screenSize);
  return {p.x / s, (screenSize.y - p.y) / s};
}

Vec2 CanvasToScreen(const Canvas& canvas, const Vec2& p, const Vec2& screenSize) {
  const float s = canvas.ScaleFactor(screenSize);
  return {p.x * s, screenSize.y - p.y * s};
}

float GroupAlpha(const GameObject& object) {
  float alpha = 1;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    // Nested groups multiply: 0.5 inside 0.5 shows at 0.25. A disabled group has no effect.
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g != nullptr && g->enabled()) alpha *= g->alpha;
  }
  return alpha;
}

bool GroupInteractable(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g != nullptr && g->enabled() && !g->interactable) {
      return false;
    }
  }
  return true;
}

bool GroupBlocksRaycasts(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g != nullptr && g->enabled() && !g->blocksRaycasts) {
      return false;
    }
  }
  return true;
}

namespace {
// Parents come before their children and earlier siblings before later ones, so later entries draw
// on top. An inactive object drops its whole subtree.
void CollectGraphics(const GameObject& object, std::vector<Graphic*>& out) {
  if (!object.activeInHierarchy()) return;
  for (Graphic* g : object.GetComponents<Graphic>()) {
    if (g->isActiveAndEnabled()) out.push_back(g);
  }
  for (const Transform* child : object.transform().children()) CollectGraphics(child->gameObject(), out);
}
}  // namespace


std::vector<Graphic*> GraphicsInDrawOrder(const Scene& scene) {
  std::vector<Canvas*> canvases;
  for (GameObject* root : scene.roots()) {
    for (Canvas* c : root->GetComponentsInChildren<Canvas>()) {
      // Only outermost canvases are gathered, since the walk from each reaches nested ones too;
      // listing those as well would add their graphics twice.
      if (c->isActiveAndEnabled() && CanvasOf(c->gameObject()) == c) canvases.push_back(c);
    }
  }
  // Stable, so canvases of equal sortingOrder keep their hierarchy order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<Graphic*> out;
  for (Canvas* c : canvases) CollectGraphics(c->gameObject(), out);
  return out;
}

Graphic* HitTest(const Scene& scene, const Vec2& screenPoint, const Vec2& screenSize) {
  const auto graphics = GraphicsInDrawOrder(scene);
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget || !GroupBlocksRaycasts(g->gameObject())) continue;
    const Canvas* canvas = CanvasOf(g->gameObject());
    // The canvas is not null here, because each graphic in the list was collected from beneath
    // one.
    const Vec2 p = ScreenToCanvas(*canvas, screenPoint, screenSize);
    if (LayoutRect(g->gameObject(), screenSize).Contains(p)) return g;
  }
  return nullptr;
}

Button* ButtonAt(const Scene& scene, const Vec2& screenPoint, const Vec2& screenSize) {
  Graphic* hit = HitTest(scene, screenPoint, screenSize);
  if (hit == nullptr) return nullptr;
  for (const Transform* t = &hit->transform(); t != nullptr; t = t->parent()) {
    if (auto* b = t->gameObject().GetComponent<Button>(); b != nullptr && b->isActiveAndEnabled()) {
      // The nearest enabled button settles it: if it cannot be clicked, the press does not pass to
      // a button further up.
      return b->CanBeClicked() ? b : nullptr;
    }
  }
  return nullptr;
}

Button* FindButtonFor(const Scene& scene, const std::string& op, const Json* arg) {
  for (GameObject* root : scene.roots()) {
    for (Button* b : root->GetComponentsInChildren<Button>()) {
      if (b->CallsOperation(op, arg) && b->CanBeClicked() && !b->IsCovered()) return b;
    }
  }
  return nullptr;
}

namespace {
// Every shown text by its object's path, so a dump tells what the player reads.
[[maybe_unused]] const bool kTextsDumped = Engine::AddDumpSection("texts", [](Engine& engine) {
  Json texts = Json::object();
  for (GameObject* root : engine.scene().roots()) {
    for (Text* t : root->GetComponentsInChildren<Text>()) {
      // Texts that share a path share one entry, and the last one visited stays.
      if (t->isActiveAndEnabled()) texts[t->gameObject().Path()] = t->text;
    }
  }
  return texts;
});
}  // namespace

bool Button::CanBeClicked() const {
  return isActiveAndEnabled() && interactable && GroupInteractable(gameObject());
}

// Tests a single point, the centre of the button's rectangle. A hit on one of the button's
// children, such as its label, does not cover it, and neither does hitting nothing.
bool Button::IsCovered() const {
  const Canvas* canvas = CanvasOf(gameObject());
  if (canvas == nullptr) return false;
  const Vec2 screen = ScreenSize();
  const Vec2 center = CanvasToScreen(*canvas, LayoutRect(gameObject(), screen).center(), screen);
  Graphic* hit = HitTest(gameObject().scene(), center, screen);
  return hit != nullptr && !hit->transform().IsChildOf(transform());
}

namespace {
struct ClickWatch {
  std::function<void(Button&)> listener;
  // A count rather than a flag, so nested scopes keep clicks marked as pointer-made until the
  // outermost one ends.
  int pointerDepth = 0;
};
}  // namespace

void SetDirectClickListener(std::function<void(Button&)> listener) { EngineLocal<ClickWatch>()->listener = std::move(listener); }
PointerClickScope::PointerClickScope() { ++EngineLocal<ClickWatch>()->pointerDepth; }
PointerClickScope::~PointerClickScope() { --EngineLocal<ClickWatch>()->pointerDepth; }

bool Button::Click() {
  if (!CanBeClicked() || IsCovered()) return false;
  // Told before the handlers run, while the button and its path are still there to read; a refused
  // click has already returned and is not reported.
  if (const auto watch = EngineLocal<ClickWatch>(); watch->listener && watch->pointerDepth == 0) watch->listener(*this);
  // Copied: a handler may change the list (or load a scene) while we run it.
  const std::vector<EventHandler> handlers = onClick;
  for (const EventHandler& h : handlers) h.Invoke();
  return true;
}

bool Button::CallsOperation(std::string_view op, const Json* arg) const {
  return std::any_of(onClick.begin(), onClick.end(), [&](const EventHandler& h) {
    // A null arg matches the operation whatever its argument.
    return h.op == op && (arg == nullptr || h.arg.value() == *arg);
  });
}

// The order ranks the states: a button that cannot be clicked looks disabled even while pressed,
// and pressed wins over hovered.
ButtonLook Button::look() const {
  if (!CanBeClicked()) return ButtonLook::Disabled;
  if (pressed) return ButtonLook::Pressed;
  if (hovered) return ButtonLook::Hovered;
  return ButtonLook::Normal;
}

}  // namespace rw
