// The device services as the game calls them, forwarded to the active device.
#pragma once

#include <string>

#include "platform/services/ActiveServices.h"

namespace rw {

class DeviceServices {
 public:
  static void Vibrate(int milliseconds) { ActiveServices().device->Vibrate(milliseconds); }
  static bool IsInternetReachable() { return ActiveServices().device->IsInternetReachable(); }
  static void SetScreenNeverSleep(bool neverSleep) { ActiveServices().device->SetScreenNeverSleep(neverSleep); }
  // Refused, with a log line, unless it is an http or https address.
  static bool OpenUrl(const std::string& url) { return ActiveServices().device->OpenUrl(url); }
};

}  // namespace rw
