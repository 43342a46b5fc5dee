// The falling-block puzzle's data. It has no behaviour: the blocks and drops are kept for content only.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"

class blockpuzzlefall : public rw::Component {
 public:
  static constexpr size_t kSlots = 20;

  std::array<rw::Ref<rw::Transform>, kSlots> blocks{};
  std::array<int, kSlots> drops{};
  std::vector<int> numbers;
  int thisnumber = 0;

  blockpuzzlefall() { numbers.reserve(kSlots); }
};
