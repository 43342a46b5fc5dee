// The game's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

// The scene --level and --ball start in, as the menu's play button does.
inline constexpr const char* kGameplaySceneName = "Ball Balancing";

struct CommandLine {
  rw::EngineOptions engine;
  std::string script;
  std::string dumpState;
  std::string screenshot;
  std::optional<std::string> dataDir;
  bool fullscreen = false;
  bool vsync = true;
  bool physicsDebug = false;
  bool reset = false;
  bool offline = false;
  std::optional<std::string> ads;  // fill | no-fill | fail
  std::optional<int> level;        // 1..25
  std::optional<int> ball;         // 1..4
  std::optional<int> autoplay;     // 1..25: the bot plays this level along its route
  double autoplayDelay = 0;        // seconds the bot waits before it sets off
  std::string autoplayLine;        // the route's line the bot plays; the racing line when empty
  bool hazardsOff = false;         // the level's hazards made non-solid for the bot's run
  std::optional<int> overview;     // 1..25: a picture of this level whole, with its route
  std::optional<int> soak;         // passes of the whole game through its menus, the bot at the stick
  std::string tidy;                // a content file to tidy instead of playing
  std::string record;              // write the run's replay here
  std::string replay;              // play this replay instead of the devices
  bool help = false;
};

// Throws std::invalid_argument with one line naming the option: a malformed or empty value, options that cannot
// go together, or a --record file that could not be written in the end.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* CommandLineHelp();
