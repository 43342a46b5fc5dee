// The game's entry point.
#include <iostream>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/Tidy.h"

int main(int argc, char** argv) {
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
