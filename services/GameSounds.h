// The game's own sounds, synthesised at start-up: which clips the scenes may name.
#pragma once

#include <string>
#include <vector>

class GameSounds {
 public:
  // Every clip name the game adds to the platform's table, in a fixed order.
  static const std::vector<std::string>& ClipNames();
};
