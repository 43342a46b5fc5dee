// The mover step of ObstacleController, in the order that decides which mode survives and which part moves.
#include "actors/ObstacleController.h"

#include "platform/core/Time.h"

// Each frame the enabled modes write a velocity and name their part in Tranx, and Update then
// applies both velocities to that one part. Slides run before spins and the rocking, and each
// later mode overwrites Tranx, so a slide combined with a spin moves the spin's part. Toggle holds
// the slide direction; ToggleR is shared by the spins and the rocking.
RW_COMPONENT(ObstacleController) {}

namespace {

rw::Vec3 AlongAxis(int axis, float amount) {
  rw::Vec3 v{0};
  v[axis] = amount;
  return v;
}

}  // namespace

void ObstacleController::Start() { m_LastRealTime = static_cast<float>(rw::Time::RealNow()); }

bool ObstacleController::SlideAlong(const rw::Ref<rw::Transform>& part, int axis) {
  Tranx = part;
  if (!Tranx) return false;
  const float at = Tranx->localPosition()[axis];
  if (Toggle) {
    // The limits are local positions, not distances from the start: Max 4 turns the part at 4 and
    // -4. The turning frame writes no velocity, so the previous one is applied once more.
    if (at <= -Max) {
      Toggle = false;
    } else {
      moveUnitsPerSecond.value = AlongAxis(axis, -Speed);
    }
  } else {
    if (at >= Max) {
      Toggle = true;
    } else {
      moveUnitsPerSecond.value = AlongAxis(axis, Speed);
    }
  }
  return true;
}

void ObstacleController::SpinAbout(const rw::Ref<rw::Transform>& part, int axis) {
  Tranx = part;
  rotateDegreesPerSecond.value = AlongAxis(axis, ToggleR ? -Speed : Speed);
}

bool ObstacleController::RockAboutZ() {
  Tranx = Z_Axis;
  if (!Tranx) return false;
  const float angle = Tranx->eulerAngles().z;
  if (ToggleR) {
    // The lower turn is a twelfth of the upper one: Max 60 rocks between about 5 and 60 degrees.
    if (angle <= Max / 12) {
      ToggleR = false;
    } else {
      rotateDegreesPerSecond.value = rw::Vec3(0, 0, -Speed);
    }
  } else {
    if (angle >= Max) {
      ToggleR = true;
    } else {
      rotateDegreesPerSecond.value = rw::Vec3(0, 0, Speed);
    }
  }
  return true;
}

void ObstacleController::Update() {
  if (!IsMovable) return;
  float dt = rw::Time::DeltaTime();
  if (ignoreTimescale) {
    const auto now = static_cast<float>(rw::Time::RealNow());
    dt = now - m_LastRealTime;
    m_LastRealTime = now;
  }

  // A missing part ends the step for the sliding modes and the rocking one, as if the step had stumbled there.
  if (Mx) {
    My = false;
    Mz = false;
    if (!SlideAlong(X_Axis, 0)) return;
  }
  if (My) {
    Mx = false;
    Mz = false;
    if (!SlideAlong(Y_Axis, 1)) return;
  }
  if (Mz) {
    Mx = false;
    My = false;
    if (!SlideAlong(Z_Axis, 2)) return;
  }
  if (Rx) SpinAbout(X_Axis, 0);
  if (Ry) SpinAbout(Y_Axis, 1);
  if (Rz && !RockAboutZ()) return;
  if (!Mx && !My && !Mz && !Rx && !Ry && !Rz) {
    moveUnitsPerSecond.value = rw::Vec3(0);
    rotateDegreesPerSecond.value = rw::Vec3(0);
    // Without a part the step ends below, leaving the last moved one where it stands.
    Tranx = nullptr;
  }

  rw::Transform* part = Tranx.get();
  if (part == nullptr) return;
  part->Translate(moveUnitsPerSecond.value * dt, moveUnitsPerSecond.space);
  part->Rotate(rotateDegreesPerSecond.value * dt, rotateDegreesPerSecond.space);
}
