// The analytics backend that keeps what was sent, in order: the test double, and the base of the file sink.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/Services.h"

namespace rw {

class RecordingAnalytics : public AnalyticsBackend {
 public:
  // Seconds of real time; the engine passes its own clock so that fixed-step runs stamp events reproducibly.
  using Clock = std::function<double()>;

  explicit RecordingAnalytics(bool initializeOnStartup = true, Clock clock = {});

  void CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) override;
  void Flush() override { ++flushCount_; }
  bool InitializeOnStartup() const override { return initializeOnStartup_; }
  const std::vector<AnalyticsEvent>& Sent() const override { return sent_; }

  int FlushCount() const { return flushCount_; }
  void Clear() { sent_.clear(); flushCount_ = 0; }

 private:
  bool initializeOnStartup_;
  Clock clock_;
  std::vector<AnalyticsEvent> sent_;
  int flushCount_ = 0;
};

}  // namespace rw
