// Keeps a menu stage in view on any window shape: the camera's vertical field of view widens on a tall window
// until the stage's width fits, and stays as the scene set it on a wide one.
#pragma once

#include "platform/core/Component.h"

class CameraFit : public rw::Component {
 public:
  RW_FIELDS(CameraFit);
  // Degrees across that stay in view whatever the window's shape.
  RW_FIELD(float, horizontalFieldOfView, 36);

  void Awake() override;
  void Update() override;

 private:
  float authored_ = 0;  // the camera's own vertical field of view, the least it is given
};
