// The device services of the desktop game: gamepad rumble for vibration, SDL's screensaver switch, and
// links opened by running xdg-open directly (never through a shell).
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/services/RecordingDevice.h"

namespace rw {

class DesktopDevice : public RecordingDevice {
 public:
  // Headless runs and tests record links instead of launching a browser.
  enum class Links { Open, RecordOnly };

  explicit DesktopDevice(Links links = Links::Open) : links_(links) {}
  ~DesktopDevice() override;
  DesktopDevice(const DesktopDevice&) = delete;
  DesktopDevice& operator=(const DesktopDevice&) = delete;

  void Vibrate(int milliseconds) override;
  void SetScreenNeverSleep(bool neverSleep) override;
  bool OpenUrl(const std::string& url) override;
  // Also counts the openers that have ended in failure since they were started.
  int FailedLinks() override;

 private:
  bool Launch(const std::string& url);
  void ReapOpeners();

  Links links_;
  std::vector<std::pair<pid_t, std::string>> openers_;
};

}  // namespace rw
