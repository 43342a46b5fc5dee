// The mover step of ObstacleController, in the order that decides which mode survives and which part moves.
#include "actors/ObstacleController.h"

#include <algorithm>
#include <array>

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

// Far enough for any look ahead; beyond it a forecast stops stepping rather than stall the frame.
constexpr int kMaxLookAheadFrames = 20000;

}  // namespace

// The fields a step reads and writes, taken out of the component so that a forecast can run on a copy.
struct ObstacleController::Motion {
  bool Mx = false, My = false, Mz = false, Rx = false, Ry = false, Rz = false, Toggle = false, ToggleR = false;
  float Max = 0, Speed = 0;
  rw::Vec3 move{0}, rotate{0};
  rw::Space moveSpace = rw::Space::Self, rotateSpace = rw::Space::Self;
  rw::Transform *xAxis = nullptr, *yAxis = nullptr, *zAxis = nullptr, *part = nullptr;
};

// The parts themselves.
struct ObstacleController::LivePoses {
  float LocalAt(rw::Transform* t, int axis) const { return t->localPosition()[axis]; }
  float WorldAngleZ(rw::Transform* t) const { return t->eulerAngles().z; }
  void Move(rw::Transform* t, const rw::Vec3& delta, rw::Space space) { t->Translate(delta, space); }
  void Turn(rw::Transform* t, const rw::Vec3& degrees, rw::Space space) { t->Rotate(degrees, space); }
};

// Copies of the parts' local poses, moved as Transform::Translate and Rotate would move them under parents that
// stay where they are.
struct ObstacleController::GhostPoses {
  struct Ghost {
    rw::Transform* of = nullptr;
    rw::Mat4 parentToWorld{1};
    rw::Quat parentRotation{1, 0, 0, 0};
    LocalPose pose;
  };
  std::array<Ghost, 4> ghosts;  // the moved part and the three axes at most
  int count = 0;

  Ghost& For(rw::Transform* t) {
    for (int i = 0; i < count; ++i) {
      if (ghosts[static_cast<size_t>(i)].of == t) return ghosts[static_cast<size_t>(i)];
    }
    Ghost& g = ghosts[static_cast<size_t>(count++)];
    g.of = t;
    if (rw::Transform* p = t->parent()) {
      g.parentToWorld = p->LocalToWorld();
      g.parentRotation = p->rotation();
    }
    g.pose = {t->localPosition(), t->localRotation()};
    return g;
  }
  static rw::Quat WorldRotation(const Ghost& g) { return glm::normalize(g.parentRotation * g.pose.rotation); }

  float LocalAt(rw::Transform* t, int axis) { return For(t).pose.position[axis]; }
  float WorldAngleZ(rw::Transform* t) { return rw::QuatToEuler(WorldRotation(For(t))).z; }
  void Move(rw::Transform* t, const rw::Vec3& delta, rw::Space space) {
    Ghost& g = For(t);
    const rw::Vec3 world = rw::Vec3(g.parentToWorld * rw::Vec4(g.pose.position, 1)) +
                           (space == rw::Space::Self ? WorldRotation(g) * delta : delta);
    g.pose.position = rw::Vec3(glm::inverse(g.parentToWorld) * rw::Vec4(world, 1));
  }
  void Turn(rw::Transform* t, const rw::Vec3& degrees, rw::Space space) {
    Ghost& g = For(t);
    const rw::Quat r = rw::EulerToQuat(degrees);
    g.pose.rotation =
        space == rw::Space::Self ? g.pose.rotation * r : glm::inverse(g.parentRotation) * (r * WorldRotation(g));
  }
};

ObstacleController::Motion ObstacleController::CurrentMotion() const {
  Motion m;
  m.Mx = Mx;
  m.My = My;
  m.Mz = Mz;
  m.Rx = Rx;
  m.Ry = Ry;
  m.Rz = Rz;
  m.Toggle = Toggle;
  m.ToggleR = ToggleR;
  m.Max = Max;
  m.Speed = Speed;
  m.move = moveUnitsPerSecond.value;
  m.rotate = rotateDegreesPerSecond.value;
  m.moveSpace = moveUnitsPerSecond.space;
  m.rotateSpace = rotateDegreesPerSecond.space;
  m.xAxis = X_Axis.get();
  m.yAxis = Y_Axis.get();
  m.zAxis = Z_Axis.get();
  m.part = Tranx.get();
  return m;
}

void ObstacleController::Start() { m_LastRealTime = static_cast<float>(rw::Time::RealNow()); }

template <class Poses>
void ObstacleController::Step(Motion& m, Poses& poses, float dt) {
  // One back-and-forth translation mode along `axis` (0 x, 1 y, 2 z); false when its part is missing.
  const auto slideAlong = [&](rw::Transform* part, int axis) {
    m.part = part;
    if (part == nullptr) return false;
    const float at = poses.LocalAt(part, axis);
    if (m.Toggle) {
      if (at <= -m.Max) {
        m.Toggle = false;
      } else {
        m.move = AlongAxis(axis, -m.Speed);
      }
    } else {
      if (at >= m.Max) {
        m.Toggle = true;
      } else {
        m.move = AlongAxis(axis, m.Speed);
      }
    }
    return true;
  };
  const auto spinAbout = [&](rw::Transform* part, int axis) {
    m.part = part;
    m.rotate = AlongAxis(axis, m.ToggleR ? -m.Speed : m.Speed);
  };
  // The z rocking mode; false when its part is missing.
  const auto rockAboutZ = [&]() {
    m.part = m.zAxis;
    if (m.part == nullptr) return false;
    const float angle = poses.WorldAngleZ(m.part);
    if (m.ToggleR) {
      if (angle <= m.Max / 12) {
        m.ToggleR = false;
      } else {
        m.rotate = rw::Vec3(0, 0, -m.Speed);
      }
    } else {
      if (angle >= m.Max) {
        m.ToggleR = true;
      } else {
        m.rotate = rw::Vec3(0, 0, m.Speed);
      }
    }
    return true;
  };

  // A missing part ends the step for the sliding modes and the rocking one, as if the step had stumbled there.
  if (m.Mx) {
    m.My = false;
    m.Mz = false;
    if (!slideAlong(m.xAxis, 0)) return;
  }
  if (m.My) {
    m.Mx = false;
    m.Mz = false;
    if (!slideAlong(m.yAxis, 1)) return;
  }
  if (m.Mz) {
    m.Mx = false;
    m.My = false;
    if (!slideAlong(m.zAxis, 2)) return;
  }
  if (m.Rx) spinAbout(m.xAxis, 0);
  if (m.Ry) spinAbout(m.yAxis, 1);
  if (m.Rz && !rockAboutZ()) return;
  if (!m.Mx && !m.My && !m.Mz && !m.Rx && !m.Ry && !m.Rz) {
    m.move = rw::Vec3(0);
    m.rotate = rw::Vec3(0);
    m.part = nullptr;
  }

  if (m.part == nullptr) return;
  poses.Move(m.part, m.move * dt, m.moveSpace);
  poses.Turn(m.part, m.rotate * dt, m.rotateSpace);
}

void ObstacleController::Update() {
  if (!IsMovable) return;
  float dt = rw::Time::DeltaTime();
  if (ignoreTimescale) {
    const auto now = static_cast<float>(rw::Time::RealNow());
    dt = now - m_LastRealTime;
    m_LastRealTime = now;
  }

  Motion m = CurrentMotion();
  LivePoses live;
  Step(m, live, dt);
  Mx = m.Mx;
  My = m.My;
  Mz = m.Mz;
  Toggle = m.Toggle;
  ToggleR = m.ToggleR;
  moveUnitsPerSecond.value = m.move;
  rotateDegreesPerSecond.value = m.rotate;
  Tranx = m.part;
}

rw::Transform* ObstacleController::MovedPart() const {
  return IsMovable && isActiveAndEnabled() ? Tranx.get() : nullptr;
}

LocalPose ObstacleController::LocalPoseAfter(float seconds) const {
  rw::Transform* part = MovedPart();
  if (part == nullptr) return {};
  Motion m = CurrentMotion();
  GhostPoses ghosts;
  if (!(seconds > 0)) return ghosts.For(part).pose;
  const float dt = rw::Time::DeltaTime() > 0 ? rw::Time::DeltaTime() : rw::Time::FixedDeltaTime();
  const int frames = std::min(static_cast<int>(seconds / dt + 0.5f), kMaxLookAheadFrames);
  for (int i = 0; i < frames; ++i) Step(m, ghosts, dt);
  return ghosts.For(part).pose;
}
