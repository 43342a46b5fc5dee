/*
 * Plays script commands as input on one SDL virtual joystick. Each command checks its arguments
 * first, so a bad line never plugs anything in, then asks Pad for the joystick and sets one button
 * or axis on it. Both commands answer with a string: the reason when they refuse, empty otherwise.
 */
#include "platform/input/VirtualPad.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"

namespace rw {

namespace {

// The pad of this run, plugged in at its first use and kept: unplugging it would pause the level it plays. Found
// again by its id, so a gamepad system that was stopped and started since (a test's) plugs in a new one.
SDL_Joystick* Pad(std::string& error) {
  static SDL_JoystickID id = -1;
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    error = "pad needs a window (SDL's gamepads start with it)";
    return nullptr;
  }
  // SDL looks up only open joysticks by instance id, so the handle opened below must stay open. A
  // stale id gives null and falls through to attaching a new pad.
  if (SDL_Joystick* pad = id >= 0 ? SDL_JoystickFromInstanceID(id) : nullptr) return pad;
  // Sized by SDL's controller enums, so the commands can pass an enum value on as the joystick's
  // index.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (pad == nullptr) {
    error = std::string("cannot plug in a virtual pad: ") + SDL_GetError();
    return nullptr;
  }
  id = SDL_JoystickInstanceID(pad);
  Log::Info("script: a virtual pad is plugged in");
  return pad;
}

}  // namespace

void AddVirtualPadScriptCommands() {
  ScriptRunner::AddCommand("pad", 2, 2, [](const std::vector<std::string>& args) -> std::string {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(args[0].c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return "pad takes a button SDL names (a, b, start, dpup, ...)";
    if (args[1] != "down" && args[1] != "up") return "pad takes down or up after its button";
    std::string error;
    SDL_Joystick* pad = Pad(error);
    if (pad == nullptr) return error;
    SDL_JoystickSetVirtualButton(pad, button, args[1] == "down" ? 1 : 0);
    return {};
  });
  ScriptRunner::AddCommand("pad-axis", 2, 2, [](const std::vector<std::string>& args) -> std::string {
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(args[0].c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return "pad-axis takes an axis SDL names (leftx, lefty, ...)";
    double value = 0;
    const char* end = args[1].data() + args[1].size();
    const auto [ptr, ec] = std::from_chars(args[1].data(), end, value);
    // The whole text must be a number: 0.5x stops before the end and is refused. NaN would pass
    // both range comparisons, hence isfinite.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < -1 || value > 1) {
      return "pad-axis takes a value from -1 to 1";
    }
    std::string error;
    SDL_Joystick* pad = Pad(error);
    if (pad == nullptr) return error;
    // -1 becomes -32767, and 0.5 becomes 16383.5, rounded to 16384.
    SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(std::lround(std::clamp(value * 32767, -32768.0, 32767.0))));
    return {};
  });
}

}  // namespace rw
