// The game's entry point.
#include <malloc.h>

#include <iostream>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/Tidy.h"
#include "platform/core/StandardStreams.h"

// The GL driver starts a rasteriser thread per core, and glibc gives each thread that allocates an arena of its own
// that keeps what it once held: two arenas hold the game's and the driver's few allocations as well, in far less
// memory.
constexpr int kMallocArenas = 2;

int main(int argc, char** argv) {
  rw::GuardStandardStreams();
  mallopt(M_ARENA_MAX, kMallocArenas);
  CommandLine cl;
  try {
    cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "rollway: " << e.what() << '\n';
    return 2;
  }
  if (cl.help) {
    std::cout << CommandLineHelp();
    return 0;
  }
  if (!cl.tidy.empty()) {
    const std::filesystem::path content =
        cl.engine.contentDir.empty() ? std::filesystem::path(ROLLWAY_CONTENT_DIR) : cl.engine.contentDir;
    return RunTidy(cl.tidy, content, std::cout, std::cerr);
  }
  return RunGame(cl);
}
