// Where a camera stands to see a level: whole, from above and at an angle, for the bot's overview; or its start and
// the way on, for the level select's pictures.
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

// A level's start and the way on, as a player about to set off sees it but from higher up: the course runs away
// from the camera along +z, its first stretch filling the picture's width, the rest in the distance. Level-select
// pictures use it: a whole long, narrow course from above is only a thin line at their size.
LevelFrame FrameLevelStart(const rw::GameObject& levelRoot, float aspect);

// The level's own look for a camera that far away: no fog to wash out its far end, and shadows over all of it.
rw::WorldLook OverviewLook(rw::WorldLook look, const LevelFrame& frame);
