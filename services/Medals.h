// A level's medals and gems: the three times a run must beat for bronze, silver and gold, the medal a time earns,
// and the three gems a level hides, kept as a set of bits.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/core/Math.h"

// In the order they rank, so the better of two is the greater.
enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

// "Gold", "Silver", "Bronze", "" for none.
const char* MedalName(Medal medal);
// The colour a medal is shown in, on the panels and the level select.
rw::Color MedalColour(Medal medal);

// Seconds of countdown time used, the measure of the records' best time: bronze, silver, gold, each faster than the
// one before. A level without them has no medals.
struct MedalTimes {
  std::array<double, 3> seconds{};
  double bronze() const { return seconds[0]; }
  double silver() const { return seconds[1]; }
  double gold() const { return seconds[2]; }
  // The time a run must make at most for `medal` (Bronze to Gold).
  double For(Medal medal) const { return seconds[static_cast<size_t>(medal) - 1]; }
  bool operator==(const MedalTimes&) const = default;
};

// Why these times cannot be a level's medal times (a time not over 0, past a day, or not faster than the one
// before it, all to the hundredth); none when they can.
std::optional<std::string> MedalTimesProblem(const std::array<double, 3>& seconds);

// The medal a run of `seconds` earns: a time equal to a medal's, to the hundredth, earns it.
Medal MedalFor(double seconds, const std::optional<MedalTimes>& times);
// The medal above `medal`, none above gold or for a level without medals.
Medal NextMedal(Medal medal, const std::optional<MedalTimes>& times);

// The gems of a level: three, by index 0 to 2; a run's or a record's set of them is a bitmask of these.
inline constexpr int kGemsPerLevel = 3;
inline constexpr int kAllGems = (1 << kGemsPerLevel) - 1;
int GemCount(int mask);
// "Gems 2/3".
std::string GemsText(int mask);
