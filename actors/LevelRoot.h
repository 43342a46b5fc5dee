// Marks the root object of a level, so that the level content check and the tools can tell levels apart, and
// carries what belongs to the level as a whole: its medal times.
#pragma once

#include <optional>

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
};
