// The analytics backend that keeps what was sent, in order.
#include "platform/services/RecordingAnalytics.h"

#include <chrono>

namespace rw {

RecordingAnalytics::RecordingAnalytics(bool initializeOnStartup, Clock clock)
    : initializeOnStartup_(initializeOnStartup), clock_(std::move(clock)) {
  if (!clock_) {
    const auto start = std::chrono::steady_clock::now();
    clock_ = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  }
}

void RecordingAnalytics::CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) {
  sent_.push_back({clock_(), name, data});
}

}  // namespace rw
