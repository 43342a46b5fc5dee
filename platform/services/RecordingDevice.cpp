// Device services that only log and record.
#include "platform/services/RecordingDevice.h"

#include "platform/core/Log.h"
#include "platform/services/FileOps.h"
#include "platform/services/UrlPolicy.h"

namespace rw {

// Answers device requests by logging them and keeping the accepted ones in call order. Refused
// ones, a vibration of 0 ms or less or an address that UrlRefusal objects to, leave a warning and
// no record.
void RecordingDevice::Vibrate(int milliseconds) {
  if (milliseconds <= 0) {
    Log::Warn("device: vibration of {} ms ignored", milliseconds);
    return;
  }
  Log::Info("device: vibrate {} ms", milliseconds);
  vibrations_.push_back(milliseconds);
}

void RecordingDevice::SetInternetReachable(bool reachable) {
  if (reachable != reachable_) Log::Info("device: internet {}", reachable ? "reachable" : "unreachable");
  reachable_ = reachable;
}

void RecordingDevice::SetScreenNeverSleep(bool neverSleep) {
  if (neverSleep != screenNeverSleeps_) Log::Info("device: screen {}", neverSleep ? "never sleeps" : "may sleep");
  screenNeverSleeps_ = neverSleep;
}

bool RecordingDevice::OpenUrl(const std::string& url) {
  if (const auto refusal = UrlRefusal(url)) {
    Log::Warn("links: refused to open '{}': {}", Excerpt(url, 200), *refusal);
    // LinkNoticeView polls this count, so a refusal becomes visible to the player although the
    // caller may ignore the false returned here.
    CountFailedLink();
    return false;
  }
  Log::Info("links: open {}", url);
  openedUrls_.push_back(url);
  return true;
}

}  // namespace rw
