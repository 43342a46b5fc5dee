// Marks the root object of a level, so that the level content check and the tools can tell levels apart, and
// carries what belongs to the level as a whole: its medal times.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "services/Medals.h"

namespace rw {
// [bronze, silver, gold] in seconds, or null for a level without medals; its codec refuses times that are not
// three, each faster than the one before, naming the file and the place.
template <>
struct FieldTypeOf<std::optional<MedalTimes>> {
  static const FieldType kType;
};
}  // namespace rw

class LevelRoot : public rw::Component {
 public:
  RW_FIELDS(LevelRoot);
  RW_FIELD(std::optional<MedalTimes>, medalTimes);

  // The root of the level `object` belongs to, if it lies under one.
  static const LevelRoot* Of(const rw::GameObject& object);

  // The medal times a level file's text gives its root, read from the head of the file (where the root's components
  // stand) without building the level or reading past them, so a menu can show them for many levels at once. The
  // problem names the file and the place, as the build would.
  struct FileMedals {
    std::optional<MedalTimes> times;
    std::string problem;
  };
  static FileMedals MedalTimesInFile(std::string_view text, const std::string& fileName);
};
