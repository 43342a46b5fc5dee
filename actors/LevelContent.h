// The content check of a level: what every level must carry for the countdown, the respawn and the finish to work.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"

// Where the gameplay scene's spawn marker stands, in a level root's space, when the level is checked on its own.
inline constexpr rw::Vec3 kLevelSpawnPoint{0, 1, 0};
// A checkpoint this close to the spawn point is passed before the ball can fall anywhere.
inline constexpr float kCheckpointReach = 4;
// The names the check looks for.
inline constexpr const char* kCountdownName = "Countdown";
inline constexpr const char* kSpawnMarkerName = "DefaultSpawnPont";
inline constexpr const char* kCheckpointTag = "Checkpoint";

// The problems of one level root, each naming the object concerned; empty when the level is complete.
std::vector<std::string> CheckLevelContent(rw::GameObject& levelRoot, const rw::Vec3& spawnPoint);
// The same, with the scene's spawn marker (an object named "DefaultSpawnPont") or, without one, kLevelSpawnPoint.
std::vector<std::string> CheckLevelContent(rw::GameObject& levelRoot);
