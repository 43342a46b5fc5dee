// Fuzzes the records file reader: any bytes are read without a crash, every problem stays on one line, and what
// it keeps is written back and read again the same, without a problem, and written again to the same text: what
// the game writes, its next start reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/Records.h"
#include "services/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedRecords parsed = ParseRecords(text, "records.json");
  for (const std::string& problem : parsed.problems) {
    if (problem.find('\n') != std::string::npos) std::abort();
  }
  for (const auto& [level, record] : parsed.records) {
    if (level < 1 || level > Catalogue::kLevelCount || !(record.bestSeconds >= 0) || record.fewestLivesLost < 0) {
      std::abort();
    }
  }
  const std::string written = SerialiseRecords(parsed.records);
  const ParsedRecords again = ParseRecords(written, "records.json");
  if (!again.problems.empty() || again.records != parsed.records) std::abort();
  if (SerialiseRecords(again.records) != written) std::abort();
  return 0;
}
