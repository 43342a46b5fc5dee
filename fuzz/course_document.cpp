// Fuzzes the course editor's reader of a level file: any text is refused with a content error or read into a
// course whose written text the reader takes again.
#include <string>

#include "editor/CourseDocument.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string written;
  try {
    written = CourseDocument::FromText(rw::fuzz::AsText(data, size), "levels/mine.json").ToText();
  } catch (const rw::ContentError&) {
    return 0;
  }
  try {
    (void)CourseDocument::FromText(written, "levels/mine.json");
    return 0;
  } catch (const rw::ContentError&) {
  }
  __builtin_trap();  // a course written as text its own reader refuses
}
