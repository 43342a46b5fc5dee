// Turns on one of three cameras, its children 0, 1 and 2, picked at random each time its object starts.
#pragma once

#include "platform/core/Component.h"

class RandomCameraActivator : public rw::Component {
 public:
  static constexpr int kCameraCount = 3;

  RW_FIELDS(RandomCameraActivator);

  void Start() override;
  // Activates one of the three, drawn uniformly; the others are left as they are.
  void RandomCameraSelection();

  // Children 0, 1 and 2, taken at start.
  rw::Ref<rw::GameObject> Camera1;
  rw::Ref<rw::GameObject> Camera2;
  rw::Ref<rw::GameObject> Camera3;
};
