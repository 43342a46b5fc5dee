// Leaks the graphics driver keeps to itself, kept out of the leak checker's report.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace rw {

// Mesa (llvmpipe) keeps a few hundred bytes per context and per compiled shader variant that it never frees, from
// code it unloads before the leak checker could name it; what the driver allocates inside such a scope is not
// reported. Scopes: opening the window, filling it first and drawing the frame.
class IgnoreDriverAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  IgnoreDriverAllocations() { __lsan_disable(); }
  ~IgnoreDriverAllocations() { __lsan_enable(); }
#else
  IgnoreDriverAllocations() {}  // user-provided, so a scope object is not an "unused variable"
#endif
  IgnoreDriverAllocations(const IgnoreDriverAllocations&) = delete;
  IgnoreDriverAllocations& operator=(const IgnoreDriverAllocations&) = delete;
};

}  // namespace rw
