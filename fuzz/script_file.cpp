// Fuzzes the script reader (--script): every line is checked before the run starts.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rw::fuzz::QuietEngine();
  try {
    (void)rw::ScriptRunner::FromText(std::string(rw::fuzz::AsText(data, size)), "fuzz.txt");
  } catch (const rw::ContentError&) {
    // A refusal naming the line is the right answer.
  }
  return 0;
}
