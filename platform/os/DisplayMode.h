// The running game's window as the player's settings switch it, for callers that keep out of SDL.
#pragma once

namespace rw {

// Both do nothing and return false without a window (a headless run) or when the driver refuses.
bool SetWindowFullscreen(bool on);
bool SetWindowVsync(bool on);

}  // namespace rw
