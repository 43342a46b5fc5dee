// What the game ships: its levels, counted by the build from the content's level files, and its balls.
#pragma once

// The ball count as a macro too, so that help and messages written as literals can name both counts.
#define ROLLWAY_BALL_COUNT 4
#define ROLLWAY_NUMBER_TEXT(n) ROLLWAY_NUMBER_TEXT_(n)
#define ROLLWAY_NUMBER_TEXT_(n) #n
// "1-25" and "1-4".
#define ROLLWAY_LEVEL_RANGE "1-" ROLLWAY_NUMBER_TEXT(ROLLWAY_LEVEL_COUNT)
#define ROLLWAY_BALL_RANGE "1-" ROLLWAY_NUMBER_TEXT(ROLLWAY_BALL_COUNT)

namespace Catalogue {

inline constexpr int kLevelCount = ROLLWAY_LEVEL_COUNT;
inline constexpr int kBallCount = ROLLWAY_BALL_COUNT;

}  // namespace Catalogue
