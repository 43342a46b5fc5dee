// What the sanitizer build's runtime does unless ASAN_OPTIONS says otherwise: it reads this before main.
//
// Its leak checker keeps its own record of the dynamic thread-local blocks it sees handed out; once the GL driver
// is unloaded as a window closes, that record points at freed memory, and the check at exit crashes reading it
// ("Tracer caught signal 11"). Without the record the blocks are still scanned: the dynamic linker's allocations
// count as reachable.
//
// With no session bus to reach, the system's bus library keeps a block it was growing when the connection failed
// and frees it nowhere; SDL asks for the bus as a window opens. That one library's report is suppressed, no other.
#if defined(__SANITIZE_ADDRESS__)
#define ROLLWAY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROLLWAY_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef ROLLWAY_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options();
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "detect_leaks=1:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_suppressions();
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif
