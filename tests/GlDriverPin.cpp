// Keeps the GL driver's libraries loaded for the whole test process, for the leak checker's sake.
#include <dlfcn.h>

#include <initializer_list>

namespace {

// Mesa's software driver is unloaded when the last context goes, and what it still holds then is reported as
// leaked (from an unknown module). The GL dispatch library is unloaded with it, and the leak checker then walks its
// stale thread-local block at exit and crashes (seen with the offscreen driver, depending on the memory layout).
// Keeping both loaded leaves their blocks reachable and valid. Nothing happens where they are not installed.
[[maybe_unused]] const bool kDriverPinned = [] {
  for (const char* library : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLdispatch.so.0"}) {
    dlopen(library, RTLD_LAZY | RTLD_NODELETE);
  }
  return true;
}();

}  // namespace
