// Every test process, however it is started (ctest, by hand, under a debugger), draws offscreen and plays to the
// dummy audio driver unless the environment already says otherwise; the game binaries the tests start inherit it.
#include <cstdlib>

namespace {

const bool kDefaults = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

}  // namespace
