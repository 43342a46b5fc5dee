// Medal times, the medal a time earns, and the gems' bits.
#include "services/Medals.h"

#include <bit>
#include <cmath>

#include "platform/core/Log.h"

namespace {

// As the records keep a time: to the hundredth, so a medal is earned by the time the panel shows.
long long Hundredths(double seconds) { return std::llround(seconds * 100); }

// No countdown is this long; it keeps a typo in a level file from reading as a time.
constexpr double kLongestMedalSeconds = 24 * 3600;

}  // namespace

const char* MedalName(Medal medal) {
  switch (medal) {
    case Medal::Gold: return "Gold";
    case Medal::Silver: return "Silver";
    case Medal::Bronze: return "Bronze";
    case Medal::None: break;
  }
  return "";
}

rw::Color MedalColour(Medal medal) {
  switch (medal) {
    case Medal::Gold: return {0.95f, 0.76f, 0.31f, 1};
    case Medal::Silver: return {0.80f, 0.84f, 0.89f, 1};
    case Medal::Bronze: return {0.82f, 0.53f, 0.29f, 1};
    case Medal::None: break;
  }
  return {1, 1, 1, 1};
}

std::optional<std::string> MedalTimesProblem(const std::array<double, 3>& seconds) {
  constexpr const char* kNames[] = {"bronze", "silver", "gold"};
  for (size_t i = 0; i < seconds.size(); ++i) {
    if (!(seconds[i] > 0) || seconds[i] > kLongestMedalSeconds || Hundredths(seconds[i]) < 1) {
      return rw::Format("the {} time {} is not a number of seconds from 0.01 to {}", kNames[i], seconds[i],
                        kLongestMedalSeconds);
    }
    if (i > 0 && Hundredths(seconds[i]) >= Hundredths(seconds[i - 1])) {
      return rw::Format("the {} time {} must be faster than the {} time {}", kNames[i], seconds[i], kNames[i - 1],
                        seconds[i - 1]);
    }
  }
  return std::nullopt;
}

Medal MedalFor(double seconds, const std::optional<MedalTimes>& times) {
  if (!times) return Medal::None;
  const long long run = Hundredths(seconds);
  for (const Medal medal : {Medal::Gold, Medal::Silver, Medal::Bronze}) {
    if (run <= Hundredths(times->For(medal))) return medal;
  }
  return Medal::None;
}

Medal NextMedal(Medal medal, const std::optional<MedalTimes>& times) {
  if (!times || medal == Medal::Gold) return Medal::None;
  return static_cast<Medal>(static_cast<int>(medal) + 1);
}

int GemCount(int mask) { return std::popcount(static_cast<unsigned>(mask & kAllGems)); }

std::string GemsText(int mask) { return rw::Format("Gems {}/{}", GemCount(mask), kGemsPerLevel); }
