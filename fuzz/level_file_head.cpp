// Fuzzes the level select's reader of a level file's head (its root's medal times, read without building the
// level): any text gives medal times, none, or a problem, never both times and a problem.
#include <string>

#include "actors/LevelRoot.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const LevelRoot::FileMedals read = LevelRoot::MedalTimesInFile(rw::fuzz::AsText(data, size), "levels/level05.json");
  if (!(read.times && !read.problem.empty())) return 0;
  __builtin_trap();  // medal times kept from a head that was refused
}
