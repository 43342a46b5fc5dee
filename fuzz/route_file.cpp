// Fuzzes the bot's route file reader (content/levels/levelNN.route.json): any text gives a route or problems.
#include <string>

#include "bot/Route.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RouteRead read = ReadRoute(std::string(rw::fuzz::AsText(data, size)), "levels/level05.route.json");
  if (read.route.has_value() == read.problems.empty()) return 0;
  __builtin_trap();  // a route with problems, or neither: the reader's promise broken
}
