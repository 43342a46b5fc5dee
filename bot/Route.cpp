// The route file reader: a route from the file's text, or every problem with the file and the JSON place.
#include "bot/Route.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace {

// One reader serves one file: Read parses the text and walks the object, while the helpers fill a
// Route and append whatever they refuse to problems_. A refused value doesn't end the reading;
// only the part that depends on it is left out, so one run reports the faults of several places
// together. Result then decides: a single problem drops the whole route, so values left half
// filled or at their defaults never reach a caller. Within a line, the waypoints have to be read
// before the checkpoints that name them.
class RouteReader {
 public:
  explicit RouteReader(const std::string& fileName) : file_(fileName) {}

  RouteRead Read(const std::string& text) {
    std::vector<std::string> problems;
    // A parse failure goes back with its own local list, since problems_ is still empty at this
    // point.
    const std::optional<rw::Json> parsed = rw::TryParseJsonText(text, file_, problems);
    if (!parsed) return {std::nullopt, problems};
    const rw::Json& root = *parsed;
    Route route;
    if (!root.is_object()) {
      Problem("", "expected an object with \"level\" and \"waypoints\"");
      return Result(route);
    }
    // Unknown keys count as problems because "checkpoints" and "lines" are optional: a misspelt
    // "checkpoint" would otherwise just look absent.
    for (const auto& [key, value] : root.items()) {
      if (key != "level" && key != "waypoints" && key != "checkpoints" && key != "lines")
        Problem(rw::Format("/{}", Pointer(key)), "unknown key");
    }
    ReadLevel(root, route);
    // The racing line's keys sit in the root object itself, so its base is empty and places read
    // "/waypoints/3". Another line passes its own place and gives "/lines/shortcut/waypoints/3".
    RouteLine main;
    ReadLine(root, "", main);
    route.waypoints = std::move(main.waypoints);
    route.checkpoints = std::move(main.checkpoints);
    ReadOtherLines(root, route);
    return Result(route);
  }

 private:
  // The level file beside the route: "levels/level05.route.json" → "levels/level05.json".
  std::string ExpectedLevel() const {
    const std::filesystem::path path(file_);
    std::string name = path.filename().string();
    constexpr std::string_view kSuffix = ".route.json";
    if (name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
    // Only the last folder is kept, whatever the path before it:
    // "content/levels/level05.route.json" gives "levels/level05.json", and a bare file name gives
    // no folder at all. generic_string writes forward slashes on every platform, as the route file
    // does.
    const std::filesystem::path folder = path.parent_path().filename();
    return (folder.empty() ? std::filesystem::path(name + ".json") : folder / (name + ".json")).generic_string();
  }

  void ReadLevel(const rw::Json& root, Route& route) {
    const auto it = root.find("level");
    if (it == root.end()) {
      Problem("/level", rw::Format("missing: the level file this route plays, e.g. \"{}\"", ExpectedLevel()));
      return;
    }
    if (!it->is_string()) {
      Problem("/level", "expected the level file's path as a string");
      return;
    }
    route.level = it->get<std::string>();
    // Compared as text, not as paths, so another spelling of the same file, such as
    // "./levels/level05.json", is refused too.
    if (route.level != ExpectedLevel()) {
      Problem("/level",
              rw::Format("'{}' is not the level beside this route ('{}')", rw::Excerpt(route.level), ExpectedLevel()));
    }
  }

  // The other lines through the level: "lines": {"shortcut": {"waypoints": [...], "checkpoints": {...}}, ...}.
  void ReadOtherLines(const rw::Json& root, Route& route) {
    const auto it = root.find("lines");
    if (it == root.end()) return;
    if (!it->is_object()) {
      Problem("/lines", "expected an object: line name → {\"waypoints\": [...], \"checkpoints\": {...}}");
      return;
    }
    for (const auto& [name, value] : it->items()) {
      const std::string place = rw::Format("/lines/{}", Pointer(name));
      if (!value.is_object()) {
        Problem(place, "expected an object with \"waypoints\"");
        continue;
      }
      for (const auto& [key, item] : value.items()) {
        (void)item;
        if (key != "waypoints" && key != "checkpoints") {
          Problem(rw::Format("{}/{}", place, Pointer(key)), "unknown key");
        }
      }
      // Indexing the map creates the line's entry before it is read, so a line with problems
      // leaves a partial entry that goes when Result drops the route.
      ReadLine(value, place, route.lines[name]);
    }
  }

  void ReadLine(const rw::Json& root, const std::string& base, RouteLine& line) {
    // This order matters: ReadCheckpoints looks names up in line.waypoints, and with that list
    // still empty it would report every checkpoint as unknown.
    ReadWaypoints(root, base, line);
    ReadCheckpoints(root, base, line);
  }

  void ReadWaypoints(const rw::Json& root, const std::string& base, RouteLine& route) {
    const std::string list = base + "/waypoints";
    const auto it = root.find("waypoints");
    if (it == root.end()) {
      Problem(list, "missing: the list of waypoints");
      return;
    }
    if (!it->is_array() || it->empty()) {
      Problem(list, "expected a list of at least one waypoint");
      return;
    }
    // Checked before any element is read, so an oversized list costs one problem and not
    // thousands. The limit itself is allowed: 1000 waypoints pass, 1001 don't.
    if (it->size() > kMaxRouteWaypoints) {
      Problem(list, rw::Format("{} waypoints, more than the {} a route may have", it->size(), kMaxRouteWaypoints));
      return;
    }
    std::set<std::string> names;
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string place = rw::Format("{}/{}", list, i);
      RouteWaypoint point = ReadWaypoint((*it)[i], place);
      // Names must be unique within a line, as a checkpoint finds its waypoint by name. Empty
      // names are passed over here because ReadWaypoint has already reported them.
      if (!point.name.empty() && !names.insert(point.name).second) {
        Problem(rw::Format("{}/name", place),
                rw::Format("'{}' names an earlier waypoint too", rw::Excerpt(point.name)));
      }
      // A waypoint with problems is still added, which keeps indices equal to the JSON positions
      // and lets a checkpoint that names it resolve without a second, misleading problem.
      route.waypoints.push_back(std::move(point));
    }
  }

  RouteWaypoint ReadWaypoint(const rw::Json& value, const std::string& place) {
    // Keys that are absent leave the defaults of RouteWaypoint in place; only "name" and "at" are
    // required, and that is checked after the loop.
    RouteWaypoint point;
    if (!value.is_object()) {
      Problem(place, "expected an object with \"name\" and \"at\"");
      return point;
    }
    for (const auto& [key, item] : value.items()) {
      const std::string at = rw::Format("{}/{}", place, Pointer(key));
      if (key == "name") {
        if (!item.is_string() || item.get<std::string>().empty()) Problem(at, "expected a name (a non-empty string)");
        if (item.is_string()) point.name = item.get<std::string>();
      } else if (key == "at") {
        ReadPoint(item, at, point.at);
      } else if (key == "radius") {
        ReadNumber(item, at, point.radius, 0.05, 100, "a radius from 0.05 to 100");
      } else if (key == "jump") {
        if (!item.is_boolean()) Problem(at, "expected true or false");
        if (item.is_boolean()) point.jump = item.get<bool>();
      } else if (key == "wait") {
        ReadNumber(item, at, point.wait, 0, 60, "seconds from 0 to 60");
      } else if (key == "speed") {
        ReadNumber(item, at, point.speed, 0.05, 1, "a stick strength from 0.05 to 1");
      } else if (key == "clear") {
        if (!item.is_boolean()) Problem(at, "expected true or false");
        if (item.is_boolean()) point.clear = item.get<bool>();
      } else if (key == "clearAhead") {
        ReadNumber(item, at, point.clearAhead, 1, 50, "a distance from 1 to 50");
      } else {
        Problem(at, "unknown key (a waypoint has name, at, radius, jump, wait, speed, clear, clearAhead)");
      }
    }
    if (!value.contains("name")) Problem(place, "missing \"name\"");
    if (!value.contains("at")) Problem(place, "missing \"at\"");
    return point;
  }

  void ReadPoint(const rw::Json& value, const std::string& at, rw::Vec3& out) {
    if (!value.is_array() || value.size() != 3) {
      Problem(at, "expected three numbers");
      return;
    }
    for (int i = 0; i < 3; ++i) {
      if (!value[i].is_number()) {
        Problem(at, "expected three numbers");
        return;
      }
      // Compared as doubles: 1e300 is a finite double but no float at all.
      if (!(std::abs(value[i].get<double>()) <= kMaxRouteCoordinate)) {
        Problem(at, rw::Format("expected three numbers, each from {} to {}", -kMaxRouteCoordinate, kMaxRouteCoordinate));
        return;
      }
      out[i] = value[i].get<float>();
    }
  }

  void ReadNumber(const rw::Json& value, const std::string& at, float& out, double min, double max,
                  const char* expected) {
    // Both bounds are inclusive and compared as doubles before narrowing to float. On refusal
    // `out` keeps its default: a speed of 1.5 is reported and the field stays 1.
    if (!value.is_number() || !(value.get<double>() >= min && value.get<double>() <= max)) {
      Problem(at, rw::Format("expected {}", expected));
      return;
    }
    out = value.get<float>();
  }

  void ReadCheckpoints(const rw::Json& root, const std::string& base, RouteLine& route) {
    const auto it = root.find("checkpoints");
    if (it == root.end()) return;
    if (!it->is_object()) {
      Problem(base + "/checkpoints", "expected an object: checkpoint name → waypoint name");
      return;
    }
    for (const auto& [checkpoint, waypoint] : it->items()) {
      const std::string at = rw::Format("{}/checkpoints/{}", base, Pointer(checkpoint));
      if (!waypoint.is_string()) {
        Problem(at, "expected the name of a waypoint");
        continue;
      }
      const std::string name = waypoint.get<std::string>();
      // The checkpoint is stored as an index, not a name: with waypoints "start", "ramp", "goal",
      // the value "ramp" becomes 1. An index that runs up to the list's size means no match, so 3
      // here.
      size_t index = 0;
      while (index < route.waypoints.size() && route.waypoints[index].name != name) ++index;
      if (index == route.waypoints.size()) {
        Problem(at, rw::Format("'{}' is not a waypoint of this route", rw::Excerpt(name)));
        continue;
      }
      route.checkpoints[checkpoint] = index;
    }
  }

  static std::string Pointer(const std::string& key) { return rw::PointerToken(key); }

  void Problem(const std::string& place, const std::string& what) {
    // An empty place stands for the document's root and is shown as "/", giving for example "FILE:
    // /: expected an object...".
    problems_.push_back(rw::Format("{}: {}: {}", file_, place.empty() ? "/" : place, what));
  }

  RouteRead Result(Route& route) {
    // The problems are moved out, which leaves the reader spent: it is good for one Read.
    if (!problems_.empty()) return {std::nullopt, std::move(problems_)};
    return {std::move(route), {}};
  }

  std::string file_;
  std::vector<std::string> problems_;
};

}  // namespace

RouteRead ReadRoute(const std::string& text, const std::string& fileName) { return RouteReader(fileName).Read(text); }

std::optional<Route> Route::Line(const std::string& name) const {
  // The racing line comes back as a full copy that still holds the other lines, unlike a named
  // line below.
  if (name.empty() || name == kMainLine) return *this;
  const auto it = lines.find(name);
  if (it == lines.end()) return std::nullopt;
  Route line = *this;
  line.waypoints = it->second.waypoints;
  line.checkpoints = it->second.checkpoints;
  // The chosen line now stands where the racing line was, with the level path kept. With the
  // others cleared, asking the result for "gems" finds nothing, so switch lines from the original
  // route.
  line.lines.clear();
  return line;
}

std::string RouteFileOf(int number) {
  // Pads to two digits: 5 gives "levels/level05.route.json" and 12 gives
  // "levels/level12.route.json". The number's range isn't checked here.
  return rw::Format("levels/level{}{}.route.json", number < 10 ? "0" : "", number);
}

RouteRead LoadRoute(const std::filesystem::path& contentDir, int number) {
  const std::filesystem::path file = contentDir / RouteFileOf(number);
  const rw::FileText read = rw::ReadInputFile(file);
  if (!read) return {std::nullopt, {rw::Format("{}: {}", file.string(), read.problem)}};
  RouteRead result = ReadRoute(read.text, file.string());
  if (!result.route) return result;
  const std::filesystem::path level = contentDir / result.route->level;
  // ReadRoute sees only text and can check just the level's name, so its presence on disk is
  // checked here. A directory of that name doesn't count.
  if (!std::filesystem::is_regular_file(level)) {
    return {std::nullopt, {rw::Format("{}: /level: the level file {} is not there", file.string(), level.string())}};
  }
  return result;
}
