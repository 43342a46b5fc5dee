// The menu cameras' field of view for the window's shape and the interface's room.
#include "frontend/CameraFit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"

// Awake records the scene's angle once and Update works from that record, so a window made wide
// again gets it back.
RW_COMPONENT(CameraFit) { t.SinglePerObject(); }

namespace {

constexpr float kWidestView = 170;  // degrees
// Canvas units of room below which the stage is given no less: a window that leaves none still shows it, small.
constexpr float kLeastRoom = 40;

}  // namespace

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
  const float halfAcross = glm::radians(std::clamp(horizontalFieldOfView, 1.0f, kWidestView)) / 2;
  const float authored = std::tan(glm::radians(authored_) / 2);
  float tangent = std::max(authored, std::tan(halfAcross) / aspect);
  if (canvas) {
    // The stage keeps its size in canvas units, as the interface's middle does, whatever the window and the
    // interface scale; and where the room between the rows above and below it is less than at the reference
    // height, it shrinks with that room. Its share of the screen's height is tan(authored / 2) over tan(view / 2).
    const float designed = std::max(canvas->referenceResolution.y, reservedHeight + kLeastRoom);
    const float height = canvas->CanvasRect(screen).max.y;
    const float room = std::max(height - reservedHeight, kLeastRoom);
    const float shrink = reservedHeight > 0 ? std::max(1.0f, (designed - reservedHeight) / room) : 1.0f;
    tangent = std::max(std::tan(halfAcross) / aspect, authored * (height / designed) * shrink);
  }
  camera->fieldOfView = std::clamp(glm::degrees(2 * std::atan(tangent)), 1.0f, kWidestView);
}
