// Fuzzes the shared-level file reader (a course from another player): any text gives a level or problems.
#include "fuzz/FuzzSupport.h"
#include "services/SharedLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SharedLevelRead read = ReadSharedLevel(rw::fuzz::AsText(data, size), "shared.json");
  if (read.level.has_value() == read.problems.empty()) return 0;
  __builtin_trap();  // a level with problems, or neither: the reader's promise broken
}
