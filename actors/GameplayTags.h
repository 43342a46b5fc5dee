// The tags that level content and code agree on: an object carrying one is found or told apart by it, so tools
// that retag level objects leave it alone.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 12> kGameplayTags = {
    "Player", "Dead",        "Level Complete", "Level Complete Portal", "Pipe", "Lifter",
    "Flipper", "Bullet",     "RccSuperCar",    "Checkpoint",            "Body", "MainCamera"};

inline bool IsGameplayTag(std::string_view tag) {
  return std::find(kGameplayTags.begin(), kGameplayTags.end(), tag) != kGameplayTags.end();
}
