// The general-purpose mover of level parts: slides a part back and forth along one axis, spins it, or rocks it
// about z, driven every frame.
#pragma once

#include "platform/core/Component.h"

class ObstacleController : public rw::Component {
 public:
  // A velocity and the axes it is applied along.
  struct Vector3andSpace {
    RW_FIELDS(Vector3andSpace);
    RW_FIELD(rw::Vec3, value, rw::Vec3(0));
    RW_FIELD(rw::Space, space, rw::Space::Self);
  };

  RW_FIELDS(ObstacleController);
  RW_FIELD(Vector3andSpace, moveUnitsPerSecond);
  RW_FIELD(Vector3andSpace, rotateDegreesPerSecond);
  RW_FIELD(bool, ignoreTimescale, false);
  RW_FIELD(float, m_LastRealTime, 0);
  RW_FIELD(rw::Ref<rw::Transform>, X_Axis);
  RW_FIELD(rw::Ref<rw::Transform>, Y_Axis);
  RW_FIELD(rw::Ref<rw::Transform>, Z_Axis);
  RW_FIELD(rw::Ref<rw::Transform>, Tranx);
  RW_FIELD(bool, IsMovable, false);
  RW_FIELD(bool, Mx, false);
  RW_FIELD(bool, My, false);
  RW_FIELD(bool, Mz, false);
  RW_FIELD(bool, Rx, false);
  RW_FIELD(bool, Ry, false);
  RW_FIELD(bool, Rz, false);
  RW_FIELD(bool, Toggle, false);
  RW_FIELD(bool, ToggleR, false);
  RW_FIELD(float, Max, 0);
  RW_FIELD(float, Speed, 0);

  void Start() override;
  void Update() override;

 private:
  // One back-and-forth translation mode along `axis` (0 x, 1 y, 2 z); false when its part is missing.
  bool SlideAlong(const rw::Ref<rw::Transform>& part, int axis);
  void SpinAbout(const rw::Ref<rw::Transform>& part, int axis);
  // The z rocking mode; false when its part is missing.
  bool RockAboutZ();
};
