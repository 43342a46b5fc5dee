// The general-purpose mover of level parts: slides a part back and forth along one axis, spins it, or rocks it
// about z, driven every frame.
#pragma once

#include "platform/core/Component.h"

class ObstacleController : public rw::Component {
 public:
  // A velocity and the axes it is applied along.
  struct Vector3andSpace {
    rw::Vec3 value{0};
    rw::Space space = rw::Space::Self;
  };

  Vector3andSpace moveUnitsPerSecond;
  Vector3andSpace rotateDegreesPerSecond;
  bool ignoreTimescale = false;
  float m_LastRealTime = 0;
  rw::Ref<rw::Transform> X_Axis;
  rw::Ref<rw::Transform> Y_Axis;
  rw::Ref<rw::Transform> Z_Axis;
  rw::Ref<rw::Transform> Tranx;
  bool IsMovable = false;
  bool Mx = false;
  bool My = false;
  bool Mz = false;
  bool Rx = false;
  bool Ry = false;
  bool Rz = false;
  bool Toggle = false;
  bool ToggleR = false;
  float Max = 0;
  float Speed = 0;

  void Start() override;
  void Update() override;

 private:
  // One back-and-forth translation mode along `axis` (0 x, 1 y, 2 z); false when its part is missing.
  bool SlideAlong(const rw::Ref<rw::Transform>& part, int axis);
  void SpinAbout(const rw::Ref<rw::Transform>& part, int axis);
  // The z rocking mode; false when its part is missing.
  bool RockAboutZ();
};

RW_STRUCT(ObstacleController::Vector3andSpace) {
  t.Field("value", &ObstacleController::Vector3andSpace::value);
  t.Field("space", &ObstacleController::Vector3andSpace::space);
}
