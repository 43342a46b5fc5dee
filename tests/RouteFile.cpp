// The bot's route file reader: a good route read whole, and each kind of bad input refused with the file and the
// JSON place.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "bot/Route.h"
#include "tests/LevelOutsideTheGame.h"

namespace {

// The reader gets its text from memory in most tests, so this path serves as a label for the
// problems. It also decides which level the route must name: level05.route.json has to say
// levels/level05.json.
constexpr const char* kFile = "content/levels/level05.route.json";

// Joins the problems, one to a line, so that a test can search them all at once and print the
// whole list when it fails.
std::string Problems(const RouteRead& read) {
  std::string all;
  for (const std::string& p : read.problems) all += p + "\n";
  return all;
}

// `count` waypoints in a row along +z, named w0, w1...
std::string Waypoints(int count) {
  // Gives the list's items without the brackets, so callers can put them inside any text. A count
  // of 2 gives {"name": "w0", "at": [0, 0, 0]}, {"name": "w1", "at": [0, 0, 1]}. The number in
  // each name keeps the names distinct, as a repeated name would be refused for a reason of its
  // own.
  std::string list;
  for (int i = 0; i < count; ++i) {
    list += (i == 0 ? "" : ", ") + std::string(R"({"name": "w)") + std::to_string(i) + R"(", "at": [0, 0, )" +
            std::to_string(i) + "]}";
  }
  return list;
}

// One refused input: the name appears in the trace of a failure, the text is the whole file, and
// the expected part may be any stretch of the joined problems.
struct BadRoute {
  const char* name;
  std::string text;
  std::string expected;  // found among the problems
};

// Each case is refused whole, with the problem expected, every problem one short line naming the file.
void ExpectEachRefused(const std::vector<BadRoute>& cases) {
  for (const BadRoute& c : cases) {
    SCOPED_TRACE(c.name);
    const RouteRead read = ReadRoute(c.text, kFile);
    EXPECT_FALSE(read.route);
    // A fatal check leaves this function at once, so a case refused without any problem also ends
    // the cases after it.
    ASSERT_FALSE(read.problems.empty());
    const std::string all = Problems(read);
    // The output is cut because some cases are built from very long input, which a faulty message
    // could repeat in full.
    EXPECT_NE(all.find(c.expected), std::string::npos) << all.substr(0, 400);
    for (const std::string& p : read.problems) {
      // Searching backwards from position 0 can match only at the very start, so this asks whether
      // the line begins with the file's path.
      EXPECT_EQ(p.rfind("content/levels/level05.route.json", 0), 0u) << p.substr(0, 200);
      // The bound catches a message that quotes its input whole, such as the key of 100000
      // letters.
      EXPECT_LT(p.size(), 300u) << "one short line";
    }
  }
}

// A route file's own level, and a one-waypoint list, for the cases to build on.
const std::string kLevel = R"("level": "levels/level05.json")";
// Like the level above, this has no outer braces, so cases join the pieces with commas, and one
// case puts it inside a line's object. The checkpoint cases rely on its only waypoint being "a".
const std::string kOne = R"("waypoints": [{"name": "a", "at": [0, 0, 1]}])";

}  // namespace

TEST(RouteFile, AGoodRouteIsReadWithItsDefaults) {
  // The text opens with a // comment, which plain JSON does not allow, so the reader has to accept
  // it. The first waypoint gives only its name and point and so shows the defaults; each later one
  // sets optional keys of its own.
  const RouteRead read = ReadRoute(R"(// Level 5's route
      {"level": "levels/level05.json",
       "waypoints": [
         {"name": "start", "at": [0, 1, 0]},
         {"name": "gap", "at": [0, 2, 40], "jump": true, "radius": 1.5},
         {"name": "pend2", "at": [0, 1, 50], "wait": 1.2},
         {"name": "bridge", "at": [0, 1, 62], "speed": 0.5}],
       "checkpoints": {"Checkpoint2": "pend2"}})",
                                   kFile);
  ASSERT_TRUE(read.route) << Problems(read);
  const Route& route = *read.route;
  EXPECT_EQ(route.level, "levels/level05.json");
  ASSERT_EQ(route.waypoints.size(), 4u);
  EXPECT_EQ(route.waypoints[0].name, "start");
  EXPECT_EQ(route.waypoints[0].radius, 1.0f);
  EXPECT_FALSE(route.waypoints[0].jump);
  EXPECT_EQ(route.waypoints[0].wait, 0.0f);
  EXPECT_EQ(route.waypoints[0].speed, 1.0f);
  EXPECT_EQ(route.waypoints[1].at, rw::Vec3(0, 2, 40));
  EXPECT_TRUE(route.waypoints[1].jump);
  EXPECT_EQ(route.waypoints[1].radius, 1.5f);
  EXPECT_FLOAT_EQ(route.waypoints[2].wait, 1.2f);
  EXPECT_FLOAT_EQ(route.waypoints[3].speed, 0.5f);
  // A checkpoint is written with a waypoint's name but kept as its index: "pend2" is the third
  // waypoint, so 2.
  EXPECT_EQ(route.checkpoints.at("Checkpoint2"), 2u);
}

// The other lines keep their own waypoints and checkpoints; asking for one sets the route to play it.
TEST(RouteFile, OtherLinesAreReadAndPlayedByName) {
  // "row" stands in both the main list and the shortcut, which is allowed: names need to be unique
  // only within one line.
  const RouteRead read = ReadRoute(R"({"level": "levels/level05.json",
       "waypoints": [{"name": "start", "at": [0, 1, 0]}, {"name": "row", "at": [0, 1, 30], "clear": true}],
       "checkpoints": {"Checkpoint2": "row"},
       "lines": {
         "shortcut": {"waypoints": [{"name": "gap", "at": [2, 1, 20], "jump": true},
                                    {"name": "row", "at": [0, 1, 30], "clear": true, "clearAhead": 14}],
                      "checkpoints": {"Checkpoint2": "gap"}},
         "gems": {"waypoints": [{"name": "gem1", "at": [-3, 1, 12]}]}}})",
                                   kFile);
  ASSERT_TRUE(read.route) << Problems(read);
  const Route& route = *read.route;
  EXPECT_TRUE(route.waypoints[1].clear);
  // This waypoint sets "clear" without "clearAhead", so it shows the default of 10; the shortcut's
  // "row" overrides it with 14.
  EXPECT_EQ(route.waypoints[1].clearAhead, 10.0f);
  ASSERT_EQ(route.lines.size(), 2u);

  // The empty name and "main" both ask for the waypoints at the top of the file.
  const std::optional<Route> racing = route.Line("");
  ASSERT_TRUE(racing);
  EXPECT_EQ(racing->waypoints.size(), 2u);
  EXPECT_EQ(route.Line("main")->waypoints.size(), 2u);

  const std::optional<Route> shortcut = route.Line("shortcut");
  ASSERT_TRUE(shortcut);
  EXPECT_EQ(shortcut->level, "levels/level05.json");
  ASSERT_EQ(shortcut->waypoints.size(), 2u);
  EXPECT_EQ(shortcut->waypoints[0].name, "gap");
  EXPECT_EQ(shortcut->waypoints[1].clearAhead, 14.0f);
  // The index counts within the line's own list. Checkpoint2 is "gap", number 0 here, while in the
  // main line the same checkpoint is "row", number 1.
  EXPECT_EQ(shortcut->checkpoints.at("Checkpoint2"), 0u);
  EXPECT_TRUE(shortcut->lines.empty());

  const std::optional<Route> gems = route.Line("gems");
  ASSERT_TRUE(gems);
  // A line that names no checkpoints has none; it does not inherit the main line's Checkpoint2.
  EXPECT_TRUE(gems->checkpoints.empty());
  // An unknown line gives nothing rather than falling back to the main one, so a mistyped name
  // cannot play the wrong route unnoticed.
  EXPECT_FALSE(route.Line("scenic"));
}

TEST(RouteFile, EachBadInputIsRefusedWithTheFileAndThePlace) {
  // Places are JSON pointers, in which a slash inside a key is written ~1, so "a/b" becomes /a~1b.
  // Text that does not parse has no such place and is reported by its line, 1, instead. The two
  // coordinate cases differ: 1e300 is a valid JSON number too large for a float, while -2e5 fits a
  // float but lies outside the range allowed. The 300000 waypoints must give a single count, not a
  // problem each, and the long key is cut to 64 letters.
  ExpectEachRefused({
      {"not JSON", "{\"level\": ", "content/levels/level05.route.json:1:"},
      {"not an object", "[1, 2]", "level05.route.json: /: expected an object"},
      {"an unknown key", "{" + kLevel + ", " + kOne + ", \"speed\": 1}", "level05.route.json: /speed: unknown key"},
      {"no level", "{" + kOne + "}", "level05.route.json: /level: missing"},
      {"a level that is not a string", "{\"level\": 5, " + kOne + "}", "/level: expected the level file's path"},
      {"another level's file", "{\"level\": \"levels/level06.json\", " + kOne + "}",
       "/level: 'levels/level06.json' is not the level beside this route ('levels/level05.json')"},
      {"no waypoints", "{" + kLevel + "}", "/waypoints: missing"},
      {"an empty list", "{" + kLevel + ", \"waypoints\": []}", "/waypoints: expected a list of at least one"},
      {"a waypoint that is not an object", "{" + kLevel + ", \"waypoints\": [3]}", "/waypoints/0: expected an object"},
      {"a missing name", "{" + kLevel + R"(, "waypoints": [{"at": [0, 0, 1]}]})", "/waypoints/0: missing \"name\""},
      {"an empty name", "{" + kLevel + R"(, "waypoints": [{"name": "", "at": [0, 0, 1]}]})",
       "/waypoints/0/name: expected a name"},
      {"a duplicate name",
       "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 0, 1]}, {"name": "a", "at": [0, 0, 2]}]})",
       "/waypoints/1/name: 'a' names an earlier waypoint too"},
      {"a missing point", "{" + kLevel + R"(, "waypoints": [{"name": "a"}]})", "/waypoints/0: missing \"at\""},
      {"two numbers", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 1]}]})",
       "/waypoints/0/at: expected three numbers"},
      {"a word among the numbers", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, "up", 1]}]})",
       "/waypoints/0/at: expected three numbers"},
      {"a coordinate no float can hold", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 1e300, 1]}]})",
       "/waypoints/0/at: expected three numbers, each from -100000 to 100000"},
      {"a coordinate far off the level", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [-2e5, 0, 1]}]})",
       "/waypoints/0/at: expected three numbers, each from -100000 to 100000"},
      {"far too many waypoints", "{" + kLevel + ", \"waypoints\": [" + Waypoints(300000) + "]}",
       "level05.route.json: /waypoints: 300000 waypoints, more than the 1000 a route may have"},
      {"a radius of zero", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 0, 1], "radius": 0}]})",
       "/waypoints/0/radius: expected a radius"},
      {"jump as a number", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 0, 1], "jump": 1}]})",
       "/waypoints/0/jump: expected true or false"},
      {"a negative wait", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 0, 1], "wait": -1}]})",
       "/waypoints/0/wait: expected seconds"},
      {"a speed above 1", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 0, 1], "speed": 1.5}]})",
       "/waypoints/0/speed: expected a stick strength from 0.05 to 1"},
      {"an unknown waypoint key", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 0, 1], "Jump": true}]})",
       "/waypoints/0/Jump: unknown key"},
      {"checkpoints as a list", "{" + kLevel + ", " + kOne + ", \"checkpoints\": []}",
       "/checkpoints: expected an object"},
      {"a checkpoint naming a missing waypoint", "{" + kLevel + ", " + kOne + R"(, "checkpoints": {"Checkpoint2": "b"}})",
       "/checkpoints/Checkpoint2: 'b' is not a waypoint of this route"},
      {"a checkpoint naming a number", "{" + kLevel + ", " + kOne + R"(, "checkpoints": {"Checkpoint2": 1}})",
       "/checkpoints/Checkpoint2: expected the name of a waypoint"},
      {"a key with a slash", "{" + kLevel + ", " + kOne + R"(, "a/b": 1})", "/a~1b: unknown key"},
      {"clear as a word", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 0, 1], "clear": "yes"}]})",
       "/waypoints/0/clear: expected true or false"},
      {"a look ahead of nothing", "{" + kLevel + R"(, "waypoints": [{"name": "a", "at": [0, 0, 1], "clearAhead": 0}]})",
       "/waypoints/0/clearAhead: expected a distance"},
      {"a long unknown key", "{" + kLevel + ", " + kOne + ", \"" + std::string(100000, 'k') + "\": 1}",
       "/" + std::string(64, 'k') + "...: unknown key"},
  });
}

// A line's problems are named under its own place in the file.
TEST(RouteFile, EachBadLineIsRefusedWithItsPlace) {
  // Each line has to stand alone. One without waypoints does not borrow the main list, and the
  // checkpoint naming "a" is refused although the main list has an "a". "wait" is a known key of a
  // waypoint but not of a line.
  ExpectEachRefused({
      {"lines as a list", "{" + kLevel + ", " + kOne + R"(, "lines": []})", "/lines: expected an object"},
      {"a line that is not an object", "{" + kLevel + ", " + kOne + R"(, "lines": {"shortcut": 1}})",
       "/lines/shortcut: expected an object"},
      {"a line without waypoints", "{" + kLevel + ", " + kOne + R"(, "lines": {"shortcut": {}}})",
       "/lines/shortcut/waypoints: missing"},
      {"a line's bad waypoint", "{" + kLevel + ", " + kOne + R"(, "lines": {"gems": {"waypoints": [{"name": "g"}]}}})",
       "/lines/gems/waypoints/0: missing \"at\""},
      {"a line's checkpoint naming another line's waypoint",
       "{" + kLevel + ", " + kOne + R"(, "lines": {"gems": {"waypoints": [{"name": "g", "at": [0, 0, 2]}], "checkpoints": {"Checkpoint2": "a"}}}})",
       "/lines/gems/checkpoints/Checkpoint2: 'a' is not a waypoint"},
      {"an unknown key in a line", "{" + kLevel + ", " + kOne + R"(, "lines": {"gems": {)" + kOne + R"(, "wait": 1}}})",
       "/lines/gems/wait: unknown key"},
  });
}

TEST(RouteFile, EveryProblemOfAFileIsNamedAtOnce) {
  const RouteRead read = ReadRoute(R"({"level": "levels/level04.json", "waypoints": [
      {"name": "a", "at": [0, 0]}, {"name": "a", "at": [0, 0, 1], "wait": "long"}]})",
                                   kFile);
  EXPECT_FALSE(read.route);
  // The four are the wrong level, the first waypoint's two numbers, the repeated name "a" and the
  // wait given as a word. The reader therefore goes on after a problem, and a waypoint with a bad
  // point still counts when names are compared.
  EXPECT_EQ(read.problems.size(), 4u) << Problems(read);
}

TEST(RouteFile, ALevelFileMissingBesideTheRouteIsRefused) {
  rw::testing::TempDir content;
  // Opening a file for writing does not create its directory, so this has to come first.
  std::filesystem::create_directory(content / "levels");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the route is loaded.
  std::ofstream(content / "levels/level07.route.json")
      << R"({"level": "levels/level07.json", "waypoints": [{"name": "a", "at": [0, 0, 1]}]})";
  RouteRead read = LoadRoute(content.path(), 7);
  ASSERT_FALSE(read.route);
  EXPECT_NE(Problems(read).find("level07.route.json: /level: the level file"), std::string::npos) << Problems(read);
  // An empty object is enough: the route's check needs the level file to be there, not to hold a
  // usable level. Since nothing else changes, the missing file was the only reason for the refusal
  // above.
  std::ofstream(content / "levels/level07.json") << "{}";
  read = LoadRoute(content.path(), 7);
  EXPECT_TRUE(read.route) << Problems(read);
  // Level 8 has no route file at all, which is a different problem from a route whose level is
  // missing. The number is padded to two digits in the file name.
  read = LoadRoute(content.path(), 8);
  ASSERT_FALSE(read.route);
  EXPECT_NE(Problems(read).find("level08.route.json: cannot be read"), std::string::npos) << Problems(read);
}

TEST(RouteFile, TheLongestAndWidestRouteAllowedIsRead) {
  // The list is left open here, so each case below adds its waypoints and then closes the list and
  // the object.
  const std::string level = R"({"level": "levels/level05.json", "waypoints": [)";
  const RouteRead longest = ReadRoute(level + Waypoints(1000) + "]}", kFile);
  ASSERT_TRUE(longest.route) << Problems(longest).substr(0, 400);
  EXPECT_EQ(longest.route->waypoints.size(), 1000u);
  // One waypoint more than the longest list is refused, so the limit of 1000 is itself allowed.
  EXPECT_FALSE(ReadRoute(level + Waypoints(1001) + "]}", kFile).route);
  // Both ends of the coordinate range are allowed too. These three numbers are exact in a float,
  // so the point can be compared without a tolerance.
  const RouteRead widest = ReadRoute(level + R"({"name": "far", "at": [100000, -100000, 0.5]}]})", kFile);
  ASSERT_TRUE(widest.route) << Problems(widest);
  EXPECT_EQ(widest.route->waypoints[0].at, rw::Vec3(100000, -100000, 0.5f));
}
