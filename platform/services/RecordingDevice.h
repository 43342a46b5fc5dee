// Device services that only log and record: the test double, and the base of the desktop device, which adds
// the real effects. Link addresses are checked here, so a refused address is refused in every run.
#pragma once

#include <string>
#include <vector>

#include "platform/services/Services.h"

namespace rw {

class RecordingDevice : public Device {
 public:
  void Vibrate(int milliseconds) override;
  bool IsInternetReachable() const override { return reachable_; }
  void SetInternetReachable(bool reachable) override;
  void SetScreenNeverSleep(bool neverSleep) override;
  bool OpenUrl(const std::string& url) override;
  int FailedLinks() override { return failedLinks_; }
  const std::vector<int>& Vibrations() const override { return vibrations_; }
  const std::vector<std::string>& OpenedUrls() const override { return openedUrls_; }

  bool ScreenNeverSleeps() const { return screenNeverSleeps_; }

 protected:
  void CountFailedLink() { ++failedLinks_; }

 private:
  std::vector<int> vibrations_;
  std::vector<std::string> openedUrls_;
  bool reachable_ = true;
  bool screenNeverSleeps_ = false;
  int failedLinks_ = 0;
};

}  // namespace rw
