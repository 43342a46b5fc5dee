// What a player sees of a scene's interface, checked at one window size and the interface scale set: everything
// drawn stays inside its canvas, no two buttons a player can reach lie on each other, and no text lies under a
// button of its own screen that it is not part of; and the 3D models a menu shows lie under none of them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace layout_fit {

inline bool Overlap(const rw::Rect& a, const rw::Rect& b) {
  const rw::Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
  return hi.x - lo.x > 1 && hi.y - lo.y > 1;  // edges that touch are apart
}

inline bool Under(const rw::GameObject& object, const rw::GameObject& ancestor) {
  for (const rw::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (&t->gameObject() == &ancestor) return true;
  }
  return false;
}

// The screen an element belongs to: the child of its canvas it lies under.
inline const rw::GameObject* ScreenOf(const rw::GameObject& object) {
  for (const rw::Transform* t = &object.transform(); t->parent() != nullptr; t = t->parent()) {
    if (t->parent()->gameObject().GetComponent<rw::Canvas>() != nullptr) return &t->gameObject();
  }
  return nullptr;
}

// In screen pixels, so that elements of different canvases compare.
inline rw::Rect OnScreen(const rw::GameObject& object, const rw::Vec2& screen) {
  const rw::Canvas& canvas = *rw::CanvasOf(object);
  const rw::Rect r = rw::LayoutRect(object, screen);
  const rw::Vec2 a = rw::CanvasToScreen(canvas, r.min, screen), b = rw::CanvasToScreen(canvas, r.max, screen);
  return {glm::min(a, b), glm::max(a, b)};
}

inline void ExpectLayoutFits(rw::Scene& scene, const rw::Vec2& screen) {
  std::vector<const rw::Text*> texts;
  for (rw::GameObject* root : scene.roots()) {
    for (const rw::Graphic* g : root->GetComponentsInChildren<rw::Graphic>()) {
      const rw::Canvas* canvas = rw::CanvasOf(g->gameObject());
      if (canvas == nullptr || !g->isActiveAndEnabled() || rw::GroupAlpha(g->gameObject()) <= 0) continue;
      const rw::Rect area = canvas->CanvasRect(screen);
      const rw::Rect r = rw::LayoutRect(g->gameObject(), screen);
      const float slack = 0.5f;
      EXPECT_TRUE(r.min.x >= area.min.x - slack && r.min.y >= area.min.y - slack && r.max.x <= area.max.x + slack &&
                  r.max.y <= area.max.y + slack)
          << g->gameObject().Path() << " leaves the " << area.max.x << "x" << area.max.y << " canvas";
      if (const auto* t = dynamic_cast<const rw::Text*>(g); t != nullptr && !t->text.empty()) texts.push_back(t);
    }
  }
  std::vector<rw::Button*> buttons;
  rw::FocusableButtons(scene, buttons);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const rw::GameObject& a = buttons[i]->gameObject();
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      const rw::GameObject& b = buttons[j]->gameObject();
      EXPECT_FALSE(Overlap(OnScreen(a, screen), OnScreen(b, screen))) << a.Path() << " overlaps " << b.Path();
    }
    for (const rw::Text* t : texts) {
      const rw::GameObject& text = t->gameObject();
      if (Under(text, a) || ScreenOf(text) != ScreenOf(a)) continue;
      EXPECT_FALSE(Overlap(OnScreen(a, screen), OnScreen(text, screen)))
          << text.Path() << " (\"" << t->text << "\") lies under " << a.Path();
    }
  }
}

// Nothing drawn under one of the roots covers anything drawn under another: hints shown while the game runs on.
inline void ExpectApart(const std::vector<const rw::GameObject*>& roots, const rw::Vec2& screen) {
  std::vector<std::pair<size_t, const rw::GameObject*>> drawn;
  for (size_t i = 0; i < roots.size(); ++i) {
    for (const rw::Graphic* g : roots[i]->GetComponentsInChildren<rw::Graphic>()) {
      if (rw::GroupAlpha(g->gameObject()) > 0) drawn.emplace_back(i, &g->gameObject());
    }
  }
  for (size_t a = 0; a < drawn.size(); ++a) {
    for (size_t b = a + 1; b < drawn.size(); ++b) {
      if (drawn[a].first == drawn[b].first) continue;
      EXPECT_FALSE(Overlap(OnScreen(*drawn[a].second, screen), OnScreen(*drawn[b].second, screen)))
          << drawn[a].second->Path() << " covers " << drawn[b].second->Path();
    }
  }
}

// Where the meshes under `model` (as shown: active, their renderers on) fall on the screen, in screen pixels (y
// down) as the camera draws them: the box of their bounds' corners projected. Empty when none is in front.
inline rw::Rect ModelOnScreen(const rw::GameObject& model, const rw::Camera& camera, const rw::Vec2& screen) {
  const rw::RenderView view = rw::RenderView::For(camera, glm::ivec2(screen));
  rw::Rect box{rw::Vec2(1e9f), rw::Vec2(-1e9f)};
  for (const rw::MeshRenderer* r : model.GetComponentsInChildren<rw::MeshRenderer>()) {
    const auto* filter = r->gameObject().GetComponent<rw::MeshFilter>();
    if (filter == nullptr || !r->isActiveAndEnabled()) continue;
    const rw::Bounds b = rw::MeshBounds(filter->Mesh());
    const rw::Mat4 world = r->gameObject().transform().LocalToWorld();
    for (int corner = 0; corner < 8; ++corner) {
      const rw::Vec3 local{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
      const rw::Vec4 clip = view.viewProjection * world * rw::Vec4(local, 1);
      if (clip.w <= 0) continue;
      const rw::Vec2 ndc = rw::Vec2(clip) / clip.w;
      const rw::Vec2 pixel{(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y};
      box.min = glm::min(box.min, pixel);
      box.max = glm::max(box.max, pixel);
    }
  }
  return box;
}

// The 3D models shown on a menu (a ball on its stand) are drawn under the interface: no text and no button a
// player can reach may lie on them, and they stay on the screen.
inline void ExpectModelsClear(rw::Scene& scene, const std::vector<const rw::GameObject*>& models,
                              const rw::Camera& camera, const rw::Vec2& screen) {
  std::vector<const rw::GameObject*> covering;
  for (rw::GameObject* root : scene.roots()) {
    for (const rw::Text* t : root->GetComponentsInChildren<rw::Text>()) {
      if (t->isActiveAndEnabled() && !t->text.empty() && rw::GroupAlpha(t->gameObject()) > 0) {
        covering.push_back(&t->gameObject());
      }
    }
  }
  std::vector<rw::Button*> buttons;
  rw::FocusableButtons(scene, buttons);
  for (const rw::Button* b : buttons) covering.push_back(&b->gameObject());
  for (const rw::GameObject* model : models) {
    const rw::Rect shown = ModelOnScreen(*model, camera, screen);
    ASSERT_LT(shown.min.x, shown.max.x) << model->Path() << " is not in front of the camera";
    EXPECT_TRUE(shown.min.x >= 0 && shown.min.y >= 0 && shown.max.x <= screen.x && shown.max.y <= screen.y)
        << model->Path() << " leaves the screen";
    for (const rw::GameObject* item : covering) {
      EXPECT_FALSE(Overlap(shown, OnScreen(*item, screen))) << item->Path() << " lies on " << model->Path();
    }
  }
}

// The window shapes every screen is checked in.
inline const std::vector<rw::Vec2>& Windows() {
  static const std::vector<rw::Vec2> windows = {{1280, 720}, {720, 1280}, {2560, 1080}};
  return windows;
}

// Runs `check` in a window of this size at each interface scale the settings offer a stop of, then puts the scale
// back as designed.
template <class Check>
void AtEveryScale(const rw::Vec2& window, Check&& check) {
  rw::SetScreenSize(window);
  for (const int scale : {75, 100, 125, 150}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(window.x)) + "x" + std::to_string(static_cast<int>(window.y)) +
                 " at " + std::to_string(scale) + "%");
    rw::SetInterfaceScale(static_cast<float>(scale) / 100);
    check();
  }
  rw::SetInterfaceScale(1);
}

}  // namespace layout_fit
