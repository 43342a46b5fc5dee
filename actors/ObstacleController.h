// The general-purpose mover of level parts: slides a part back and forth along one axis, spins it, or rocks it
// about z, driven every frame.
#pragma once

#include "actors/MovingHazard.h"
#include "platform/core/Component.h"

class ObstacleController : public rw::Component, public MovingHazard {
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

  // The part of the last step (null before the first, or when nothing moves), followed forward frame by frame at
  // the last frame's delta: the ping-pong overshoots its ends by a frame, and only stepping says by how much.
  rw::Transform* MovedPart() const override;
  LocalPose LocalPoseAfter(float seconds) const override;

 private:
  struct Motion;
  Motion CurrentMotion() const;
  struct LivePoses;
  struct GhostPoses;
  // One frame of the mover on `m`, reading and moving parts through `poses`: the live step and the look-ahead
  // share it, so the forecast cannot drift from the rule.
  template <class Poses>
  static void Step(Motion& m, Poses& poses, float dt);
};
