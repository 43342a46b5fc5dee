// The table of named clip recipes: the game adds its own at static initialisation, the audio system renders them.
//
//   [[maybe_unused]] const bool kAdded = rw::ClipRecipes::Add("chime", &Chime);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundSynth.h"

namespace rw {

class ClipRecipes {
 public:
  // A recipe renders the same samples every time it runs.
  using Recipe = PcmClip (*)();

  // Adds a recipe under a name; a second recipe under a taken name is refused with a warning. Returns whether it
  // was added.
  static bool Add(std::string_view name, Recipe recipe);
  // Every name in the table, in alphabetical order.
  static const std::vector<std::string>& Names();
  static bool Has(std::string_view name);
  // Renders the named clip; nothing for a name the table does not hold.
  static std::optional<PcmClip> Render(std::string_view name);
};

}  // namespace rw
