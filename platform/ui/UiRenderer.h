// Draws the interface of a scene over the 3D picture: canvases, images, texts, buttons in their looks.
#pragma once

#include <memory>

#include "platform/core/Scene.h"

namespace rw {

class Renderer;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Needs a current GL 3.3 context; returns false (and logs why) when it cannot draw.
  bool Init();
  // Draws every active canvas; the viewport is the whole drawable of `pixelSize`; the layout uses `screenSize`
  // (window points, the size pointer events arrive in).
  void Draw(Scene& scene, const Vec2& screenSize, const Vec2& pixelSize);

  // What the last Draw sent to GL, for tests and benchmarks.
  struct Stats {
    int quads = 0;
    int drawCalls = 0;
  };
  Stats lastStats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Draws the running engine's interface over every frame of the renderer. False, with a log line, when it cannot be
// drawn; the 3D picture still is.
bool AddInterfaceOverlay(Renderer& renderer);

}  // namespace rw
