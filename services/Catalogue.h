// What the game ships: its levels, counted by the build from the content's level files, and its balls.
#pragma once

namespace Catalogue {

inline constexpr int kLevelCount = ROLLWAY_LEVEL_COUNT;
inline constexpr int kBallCount = 4;

}  // namespace Catalogue
