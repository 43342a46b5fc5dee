// Building interfaces in code, for tests and benchmarks: a canvas whose units are window points, and rectangles
// placed by their centre from the parent's top left.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

// A canvas whose units are window points for a screen of `screen` points.
inline rw::GameObject* MakePointCanvas(rw::Scene& scene, const std::string& name, const rw::Vec2& screen) {
  rw::GameObject* o = scene.CreateObject(name);
  o->AddComponent<rw::Canvas>()->referenceResolution = screen;
  return o;
}

// A rectangle centred at `centre` (window points, y down, from the parent's top left) of `size` points.
inline rw::GameObject* MakeUiRect(rw::GameObject& parent, const std::string& name, const rw::Vec2& centre,
                                  const rw::Vec2& size) {
  rw::GameObject* o = parent.scene().CreateObject(name, &parent.transform());
  auto* rt = o->AddComponent<rw::RectTransform>();
  rt->anchorMin = rt->anchorMax = rw::Vec2(0, 1);
  rt->anchoredPosition = {centre.x, -centre.y};
  rt->sizeDelta = size;
  return o;
}
