// Fuzzes the reader of content/settings.json.
#include "fuzz/FuzzSupport.h"
#include "platform/services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)rw::Settings::Parse(rw::fuzz::AsText(data, size), "settings.json");
  } catch (const rw::SettingsError&) {
    // Every problem named with its place is the right answer.
  }
  return 0;
}
