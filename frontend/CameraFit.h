// Keeps a menu stage in view on any window shape: the camera's vertical field of view widens on a tall window
// until the stage's width fits; with the interface drawn over it named, the stage keeps its size against the
// interface (in canvas units) at any window shape and interface scale, and shrinks where the room the interface
// leaves it between its heading and its buttons does.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"

class CameraFit : public rw::Component {
 public:
  RW_FIELDS(CameraFit);
  // Degrees across that stay in view whatever the window's shape.
  RW_FIELD(float, horizontalFieldOfView, 36);
  // The interface drawn over the stage, and the canvas units of its height kept by what lies above and below the
  // stage (the heading, the buttons). The canvas's height changes with the window's shape and the interface scale
  // while those rows keep their size, so the room between them changes faster than the canvas does; the stage
  // shrinks with that room below what it was at the canvas's reference height. No canvas: the field of view
  // stays as the scene set it, widened only for a tall window.
  RW_FIELD(rw::Ref<rw::Canvas>, canvas);
  RW_FIELD(float, reservedHeight, 0);

  void Awake() override;
  void Update() override;

 private:
  float authored_ = 0;  // the camera's own vertical field of view, as the stage was made around
};
