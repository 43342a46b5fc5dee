// Fuzzes the reader of the settings file's "controls" member: any JSON is read without a crash, every problem stays
// on one line, what it keeps obeys the remapping rules, and it is written back and read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "services/ControlBindings.h"

namespace {

// Each action has one or two keys and one or two pad buttons, and none is on two actions.
bool KeepsTheRules(const ControlBindings& b) {
  std::set<rw::Key> keys;
  std::set<rw::PadButton> buttons;
  for (const ControlBinding& a : b.actions) {
    if (a.keys.empty() || a.keys.size() > kControlSlots || a.buttons.empty() || a.buttons.size() > kControlSlots) {
      return false;
    }
    for (rw::Key k : a.keys) {
      if (!keys.insert(k).second) return false;
    }
    for (rw::PadButton p : a.buttons) {
      if (!buttons.insert(p).second) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rw::Json value = rw::Json::parse(text, nullptr, false, true);
  if (value.is_discarded()) return 0;
  std::vector<std::string> problems;
  const ControlBindings parsed = ParseControlBindings(value, "options.json", problems);
  for (const std::string& problem : problems) {
    if (problem.find('\n') != std::string::npos) std::abort();
  }
  if (!KeepsTheRules(parsed)) std::abort();
  std::vector<std::string> again;
  if (ParseControlBindings(SerialiseControlBindings(parsed), "options.json", again) != parsed || !again.empty()) {
    std::abort();
  }
  return 0;
}
