// A gamepad a script plays, as a player holding one would: SDL's virtual joystick, plugged in at its first use, so
// its presses travel the same way as a real pad's (SDL's events, the window, the gamepad device).
//   pad BUTTON down|up      BUTTON as SDL names it: a, b, x, y, start, back, dpup, dpdown, dpleft, dpright, ...
//   pad-axis AXIS VALUE     AXIS: leftx, lefty, rightx, righty, lefttrigger, righttrigger; VALUE from -1 to 1
// The game opens the pad a frame after it is plugged in, and a press before that is not seen, as with a real pad:
// a script plugs it in first with a neutral line (`pad-axis leftx 0`) and a few frames.
#pragma once

namespace rw {

// Adds the two commands to the script runner; a run without a window (and so without SDL's gamepads) refuses them
// when they run, with the reason.
void AddVirtualPadScriptCommands();

}  // namespace rw
