// The autoplay bot's route through a level (content/levels/levelNN.route.json): the waypoints it rolls the ball
// through, in order, and where it picks up again after a respawn at a checkpoint.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

// A level's routes have a few dozen waypoints and lie within a few hundred units of the level root; the reader
// refuses far more of either, which the bot and the overview would spend every frame on or overflow a float with.
inline constexpr size_t kMaxRouteWaypoints = 1000;
inline constexpr double kMaxRouteCoordinate = 100000;

struct RouteWaypoint {
  std::string name;
  rw::Vec3 at{0};     // in the level root's space
  float radius = 1;   // reached within this horizontal distance of `at`
  bool jump = false;  // press jump the moment it is reached
  float wait = 0;     // seconds to hold the ball there once reached
  float speed = 1;    // the stick's strength on the way to it
  // Once reached (and any wait over), hold there until the way ahead stays clear of the level's hazards for as
  // long as the ball takes to roll `clearAhead` units along the route.
  bool clear = false;
  float clearAhead = 10;
};

// One way through the level: its waypoints and where it picks up again after a respawn at each checkpoint.
struct RouteLine {
  std::vector<RouteWaypoint> waypoints;
  // Checkpoint object name → index of the waypoint to head for after a respawn there.
  std::map<std::string, size_t> checkpoints;
};

struct Route {
  static constexpr const char* kMainLine = "main";

  std::string level;  // the level file, relative to the content directory
  // The racing line, played unless another is asked for.
  std::vector<RouteWaypoint> waypoints;
  std::map<std::string, size_t> checkpoints;
  // The level's other lines by name: "shortcut" (the risky way a good player beats the gold time by), "gems" (the
  // way past every gem).
  std::map<std::string, RouteLine> lines;

  // This route set to play the line named (the racing line for "" or "main"), or none when it has no such line.
  std::optional<Route> Line(const std::string& name) const;
};

// A route, or every problem found, each naming the file and the JSON place ("FILE: /waypoints/3/at: ...").
struct RouteRead {
  std::optional<Route> route;
  std::vector<std::string> problems;
};

// Reads a route file's text. `fileName` is the route's path; its `level` must be the level file beside it
// ("levels/level05.route.json" → "levels/level05.json").
RouteRead ReadRoute(const std::string& text, const std::string& fileName);

// The route file of level `number` (1-25) in a content directory, relative to it.
std::string RouteFileOf(int number);
// Reads level `number`'s route from a content directory and checks that its level file is there.
RouteRead LoadRoute(const std::filesystem::path& contentDir, int number);
