// Device services: vibration always logged and recorded, reachability settable, the screensaver switch.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/DesktopDevice.h"
#include "platform/services/DeviceServices.h"

namespace {

using rw::DesktopDevice;

// Only the device is filled in. A ScopedServices built from this set lets the static
// DeviceServices calls reach it, while the test inspects the same object through scope.set().
rw::ServiceSet WithDevice() {
  rw::ServiceSet set;
  set.device = std::make_unique<DesktopDevice>(DesktopDevice::Links::RecordOnly);
  return set;
}

TEST(DeviceServices, VibrationIsLoggedAndRecordedAndNonsenseIgnored) {
  rw::ScopedServices scope(WithDevice());
  rw::LogCapture log;
  // No game-controller subsystem here: the rumble hook must stay out of the way.
  rw::DeviceServices::Vibrate(300);
  rw::DeviceServices::Vibrate(0);
  rw::DeviceServices::Vibrate(-5);
  // A valid call after the two ignored ones shows that they do not block later vibrations; the
  // record then holds 300 and 40, in order.
  rw::DeviceServices::Vibrate(40);
  EXPECT_EQ(scope.set().device->Vibrations(), (std::vector<int>{300, 40}));
  EXPECT_EQ(log.Count("device: vibrate 300 ms"), 1);
  EXPECT_TRUE(log.Contains("vibration of -5 ms ignored"));
}

TEST(DeviceServices, VibrationWithTheControllerSubsystemButNoPadStillLogs) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no game-controller subsystem: " << SDL_GetError();
  {
    // The inner block destroys the device before the subsystem it may use is shut down.
    DesktopDevice device(DesktopDevice::Links::RecordOnly);
    rw::LogCapture log;
    device.Vibrate(300);
    EXPECT_EQ(log.Count("device: vibrate 300 ms"), 1);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(DeviceServices, ReachabilityIsOnByDefaultAndSettable) {
  rw::ScopedServices scope(WithDevice());
  EXPECT_TRUE(rw::DeviceServices::IsInternetReachable());
  // Set on the device itself, then read through the static call, which shows that the two are
  // connected.
  scope.set().device->SetInternetReachable(false);
  EXPECT_FALSE(rw::DeviceServices::IsInternetReachable());
}

TEST(DeviceServices, ScreenNeverSleepDrivesSdlsScreensaverOnlyOnceVideoRuns) {
  DesktopDevice device(DesktopDevice::Links::RecordOnly);
  device.SetScreenNeverSleep(true);  // before video starts: remembered, and no SDL call that could fail
  EXPECT_TRUE(device.ScreenNeverSleeps());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  // SDL may start with the screensaver already off, which would let the next check pass without
  // the device doing anything, so it is switched on first.
  SDL_EnableScreenSaver();
  // The same value was already remembered before video started, yet this call must still reach SDL
  // and not be skipped as unchanged.
  device.SetScreenNeverSleep(true);
  EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);
  device.SetScreenNeverSleep(false);
  EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
