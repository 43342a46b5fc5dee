// The menu cameras' field of view for the window's shape.
#include "frontend/CameraFit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"

// Awake records the scene's angle once and Update works from that record, so a window made wide
// again gets it back.
RW_COMPONENT(CameraFit) { t.SinglePerObject(); }

void CameraFit::Awake() {
  auto* camera = GetComponent<rw::Camera>();
  if (camera == nullptr) {
    rw::Log::Warn("{}: CameraFit needs a Camera on its own object", gameObject().Path());
    SetEnabled(false);
    return;
  }
  authored_ = camera->fieldOfView;
}

void CameraFit::Update() {
  auto* camera = GetComponent<rw::Camera>();
  const rw::Vec2 screen = rw::ScreenSize();
  if (camera == nullptr || !(screen.x > 0) || !(screen.y > 0)) return;
  const float aspect = screen.x / screen.y;
  const float halfAcross = glm::radians(std::clamp(horizontalFieldOfView, 1.0f, 170.0f)) / 2;
  // At aspect 0.5 the default 36 degrees across need about 66 vertically; at aspect 2 they need
  // about 18.5, so an authored 60 stays.
  const float vertical = glm::degrees(2 * std::atan(std::tan(halfAcross) / aspect));
  camera->fieldOfView = std::clamp(std::max(authored_, vertical), 1.0f, 170.0f);
}
