// The content check of a level: what every level must carry for the countdown, the respawn and the finish to work.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"

// Where the gameplay scene's spawn marker stands, in a level root's space, when the level is checked on its own.
inline constexpr rw::Vec3 kLevelSpawnPoint{0, 1, 0};
// How far out beyond a part's edge a dead zone must reach: a ball rolling off at a brisk pace lands about this far
// out on its way down to a dead zone some twelve units below.
inline constexpr float kFallMargin = 10;
// How far over the ground a checkpoint stands at least from the nearest falling brick ahead of it (the way it
// faces): a ball that respawns there gets a run-up onto the bricks instead of appearing beside the gap its last
// fall opened.
inline constexpr float kCheckpointClearance = 8;
// The names the check looks for.
inline constexpr const char* kSpawnMarkerName = "DefaultSpawnPont";

// The problems of one level root, each naming the object concerned; empty when the level is complete.
std::vector<std::string> CheckLevelContent(rw::GameObject& levelRoot, const rw::Vec3& spawnPoint);
// The same, with the scene's spawn marker (an object named "DefaultSpawnPont") or, without one, kLevelSpawnPoint.
std::vector<std::string> CheckLevelContent(rw::GameObject& levelRoot);
