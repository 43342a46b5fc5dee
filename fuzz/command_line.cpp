// Fuzzes the command line: the input is the argument list, one argument per line.
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (const char c : rw::fuzz::AsText(data, size)) {
    if (c == '\n') {
      args.emplace_back();
    } else {
      args.back().push_back(c);
    }
  }
  try {
    (void)ParseCommandLine(args);
  } catch (const std::invalid_argument&) {
    // A refusal naming the option is the right answer.
  }
  return 0;
}
