// The falling-block puzzle's data. It has no behaviour: the blocks and drops are kept for content only.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"

class blockpuzzlefall : public rw::Component {
 public:
  static constexpr size_t kSlots = 20;
  using Blocks = std::array<rw::Ref<rw::Transform>, kSlots>;
  using Drops = std::array<int, kSlots>;

  RW_FIELDS(blockpuzzlefall);
  RW_FIELD(Blocks, blocks, {});
  RW_FIELD(Drops, drops, {});
  RW_FIELD(std::vector<int>, numbers);
  RW_FIELD(int, thisnumber, 0);

  blockpuzzlefall() { numbers.reserve(kSlots); }
};
