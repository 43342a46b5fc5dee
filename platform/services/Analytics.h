// The analytics backend as the game calls it, forwarded to the active one.
#pragma once

#include <map>
#include <string>

#include "platform/services/ActiveServices.h"

namespace rw {

class Analytics {
 public:
  static void CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) {
    ActiveServices().analytics->CustomEvent(name, data);
  }
  static void Flush() { ActiveServices().analytics->Flush(); }
  static bool InitializeOnStartup() { return ActiveServices().analytics->InitializeOnStartup(); }
};

}  // namespace rw
