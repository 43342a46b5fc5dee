// Where a camera stands to see a whole level from above and at an angle: the bot's overview and the level
// select's pictures frame a level the same way.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/RenderSettings.h"

struct LevelFrame {
  rw::Vec3 low{0};  // the level's bounds
  rw::Vec3 high{0};
  rw::Vec3 position{0};
  rw::Quat rotation{1, 0, 0, 0};
  float distance = 1;  // from the bounds' centre back to the camera
};

inline constexpr float kLevelFrameFieldOfView = 50;

// Frames the meshes that show under `levelRoot` were it active (it need not be) for a picture of width / height
// `aspect`.
LevelFrame FrameLevel(const rw::GameObject& levelRoot, float aspect);

// The level's own look for a camera that far away: no fog to wash out its far end, and shadows over all of it.
rw::WorldLook OverviewLook(rw::WorldLook look, const LevelFrame& frame);
