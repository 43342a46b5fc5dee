// The shared-level file: every shipped level travels in one and comes back the same; a stranger's file that reaches
// past the pieces, or is too big, too deep or misnamed, is refused at its place; and the reader's lists of pieces and
// components stay those of the content directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "services/SharedLevel.h"

namespace {

namespace fs = std::filesystem;

// Checks the shared-level file in both directions against the content directory. Shipped levels
// and their routes are loaded, stripped of what is not a piece, written, read back and compared; a
// small valid course is then broken in one way per case, and the refusal must name the JSON place
// of the break. The last test collects piece names and component types from the content files and
// compares them with the reader's lists. The tests share no changing state: they meet only in the
// helpers and in this directory, to which the content paths are relative.
const fs::path kContent = ROLLWAY_CONTENT_DIR;

// A failed read is recorded with its reason but does not stop here: the text, whatever it holds,
// still goes to the parser. The relative path is the name handed to the parser.
rw::Json ContentFile(const fs::path& relative) {
  const rw::FileText read = rw::ReadInputFile(kContent / relative);
  EXPECT_TRUE(read) << relative << ": " << read.problem;
  return rw::ParseJsonText(read.text, relative.string());
}

// Takes out, recursively, the children placed from prefabs outside the pieces (a level's tutorial or characters),
// giving the JSON place of each as the reader names it.
std::vector<std::string> TakeOutNonPieces(rw::Json& object, const std::string& place) {
  // The places come out depth first, in file order. The caller compares them one by one with the
  // reader's problems, so this order matters.
  std::vector<std::string> taken;
  if (!object.contains("children")) return taken;
  rw::Json kept = rw::Json::array();
  // A reference into the object being changed, so the kept list is built apart and put in place
  // after the loop; assigning earlier would change the list under the iteration.
  const rw::Json& children = object["children"];
  for (size_t i = 0; i < children.size(); ++i) {
    rw::Json child = children[i];
    // The index is that of the untouched list, since the reader is given the whole level. With a
    // character between two pieces, the character is at children/1 and the second piece is still
    // at children/2, though it ends up second in the kept list.
    const std::string at = rw::Format("{}/children/{}", place, i);
    if (child.contains("prefab") && !child["prefab"].get<std::string>().starts_with("prefabs/pieces/")) {
      taken.push_back(at + "/prefab");
      // The whole subtree goes with the child, and nothing inside it is listed: one outside prefab
      // gives one place.
      continue;
    }
    for (std::string& inner : TakeOutNonPieces(child, at)) taken.push_back(std::move(inner));
    kept.push_back(std::move(child));
  }
  object["children"] = std::move(kept);
  return taken;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(SharedLevelFile, EveryShippedLevelTravelsAndComesBackTheSame) {
  for (int number = 1; number <= 25; ++number) {
    SCOPED_TRACE(number);
    // Numbers below 10 get a leading zero: level 7 is levels/level07, level 12 is levels/level12.
    const std::string stem = rw::Format("levels/level{}{}", number < 10 ? "0" : "", number);
    // The route's own level entry is overwritten right after this, because a shared file whose
    // route names some other level is refused at /route/level.
    SharedLevel shared{rw::Format("Level {}", number), "Rollway", ContentFile(stem + ".json"),
                       ContentFile(stem + ".route.json")};
    (*shared.route)["level"] = kSharedRouteLevel;

    // The few objects the shipped levels place from outside the pieces are refused, each at its own place and
    // nothing else with them.
    std::vector<std::string> outside;
    // This strips shared.level in place, so what is left after the loop is the level that must
    // travel unharmed.
    for (size_t i = 0; i < shared.level["objects"].size(); ++i) {
      for (std::string& at : TakeOutNonPieces(shared.level["objects"][i], rw::Format("/level/objects/{}", i)))
        outside.push_back(std::move(at));
    }
    if (!outside.empty()) {
      // The copy keeps the name, author and corrected route and gets the unstripped level back, so
      // the outside prefabs are the one difference from the file that must be accepted below.
      SharedLevel whole = shared;
      whole.level = ContentFile(stem + ".json");
      const SharedLevelRead refused = ReadSharedLevel(WriteSharedLevel(whole), "shared.json");
      EXPECT_FALSE(refused.level);
      // An ASSERT, because the loop below indexes both lists with the same counter.
      ASSERT_EQ(refused.problems.size(), outside.size()) << Joined(refused.problems);
      for (size_t i = 0; i < outside.size(); ++i)
        EXPECT_TRUE(refused.problems[i].starts_with("shared.json: " + outside[i] + ": ")) << refused.problems[i];
    }

    const std::string text = WriteSharedLevel(shared);
    const SharedLevelRead read = ReadSharedLevel(text, "shared.json");
    // Must stop the test on failure, since the lines below dereference the level.
    ASSERT_TRUE(read.level) << Joined(read.problems);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.level->name, shared.name);
    EXPECT_EQ(read.level->author, shared.author);
    EXPECT_EQ(read.level->level, shared.level);
    EXPECT_EQ(read.level->route, shared.route);
    // Deterministic: what was read writes the same bytes again.
    EXPECT_EQ(WriteSharedLevel(*read.level), text);
  }
}

// A small course that reads, for the hostile cases to break one thing each.
rw::Json SmallCourse() {
  // The hostile cases reach into this course by index: objects/0 is Root with LevelRoot as its
  // first component, children/0 is Lane and children/1 is Sweep. Reordering or adding entries here
  // shifts the places they expect.
  return rw::Json::parse(R"({
    "format": "rollway-level", "version": 1, "name": "Ridge Run", "author": "Someone",
    "level": {"objects": [
      {"name": "Root", "components": [{"type": "LevelRoot", "medalTimes": [50, 40, 30]}],
       "children": [
         {"prefab": "prefabs/pieces/Platform.json", "name": "Lane", "position": [0, -0.25, 20], "scale": [7, 0.5, 32],
          "set": {"MeshRenderer": {"color": "#7bc96f"}}},
         {"prefab": "prefabs/pieces/Spinner.json", "name": "Sweep", "set": {"Part#MeshRenderer": {"color": "#fff"}}}]}]},
    "route": {"level": "@shared", "waypoints": [{"name": "start", "at": [0, 0.5, 0]}]}})");
}

// A chain of depth objects, the leaf included: Nested(1) is the leaf alone, and Nested(8) is seven
// boxes around it. Put under Root, the leaf of Nested(8) is the ninth level, and the refusal names
// the children list of the eighth.
rw::Json Nested(int depth) {
  rw::Json object = {{"name", "Leaf"}};
  for (int i = 1; i < depth; ++i) object = {{"name", "Box"}, {"children", rw::Json::array({object})}};
  return object;
}

// The text is a function, so a file is built when its case runs. An empty place stands for a text
// that fails as JSON and so has no place to name.
struct Hostile {
  const char* what;
  std::function<std::string()> text;
  const char* place;  // the JSON place the refusal names
};

// Each call starts from a fresh course, so one case cannot leak into the next. The change is
// captured by value because the returned function outlives the argument.
std::function<std::string()> Changed(std::function<void(rw::Json&)> change) {
  return [change] {
    rw::Json course = SmallCourse();
    change(course);
    return course.dump();
  };
}

TEST(SharedLevelFile, HostileFilesAreRefusedAtTheirPlace) {
  // The unbroken course has to be accepted first; otherwise the cases below could be refused for a
  // fault of the course and prove nothing.
  const SharedLevelRead small = ReadSharedLevel(SmallCourse().dump(), "shared.json");
  ASSERT_TRUE(small.level) << Joined(small.problems);

  // The oversized text is nothing but spaces, which is not JSON either. Expecting the place "/"
  // rather than a parse error shows that the size is checked before parsing.
  const std::vector<Hostile> cases = {
      {"not JSON", [] { return std::string("{\"format\": "); }, ""},
      {"not an object", [] { return std::string("[1, 2]"); }, "/"},
      {"too big to parse", [] { return std::string(kMaxSharedLevelBytes + 1, ' '); }, "/"},
      {"another format", Changed([](rw::Json& c) { c["format"] = "rollway-replay"; }), "/format"},
      {"a later version", Changed([](rw::Json& c) { c["version"] = 2; }), "/version"},
      {"a version of text", Changed([](rw::Json& c) { c["version"] = "1"; }), "/version"},
      {"no name", Changed([](rw::Json& c) { c.erase("name"); }), "/name"},
      {"no level", Changed([](rw::Json& c) { c.erase("level"); }), "/level"},
      {"an unknown key", Changed([](rw::Json& c) { c["extra"] = 1; }), "/extra"},
      {"an empty name", Changed([](rw::Json& c) { c["name"] = ""; }), "/name"},
      {"a name too long", Changed([](rw::Json& c) { c["name"] = std::string(65, 'a'); }), "/name"},
      {"an author too long", Changed([](rw::Json& c) { c["author"] = std::string(129, 'a'); }), "/author"},
      {"an empty author", Changed([](rw::Json& c) { c["author"] = ""; }), "/author"},
      {"a control character", Changed([](rw::Json& c) { c["name"] = "Ridge\nRun"; }), "/name"},
      {"a control character in the author", Changed([](rw::Json& c) { c["author"] = "a\x1b[2J"; }), "/author"},
      {"a slash in the name", Changed([](rw::Json& c) { c["name"] = "up/down"; }), "/name"},
      {"a backslash in the name", Changed([](rw::Json& c) { c["name"] = "up\\down"; }), "/name"},
      {"a leading dot", Changed([](rw::Json& c) { c["name"] = ".hidden"; }), "/name"},
      {"only dots and spaces", Changed([](rw::Json& c) { c["name"] = " . "; }), "/name"},
      {"too many objects", Changed([](rw::Json& c) {
         // Root counts too: filling its children up to the limit makes one object more than
         // allowed. The expected index 1999 is the last of 2000 children, so it has to change
         // along with kMaxSharedLevelObjects.
         rw::Json& children = c["level"]["objects"][0]["children"];
         while (children.size() < kMaxSharedLevelObjects) children.push_back({{"name", "Box"}});
       }), "/level/objects/0/children/1999"},
      {"nested too deep", Changed([](rw::Json& c) { c["level"]["objects"][0]["children"][0] = Nested(8); }),
       "/level/objects/0/children/0/children/0/children/0/children/0/children/0/children/0/children/0/children"},
      {"a coordinate beyond the extent",
       Changed([](rw::Json& c) { c["level"]["objects"][0]["children"][0]["position"][1] = 10001; }),
       "/level/objects/0/children/0/position/1"},
      {"a scale beyond the extent",
       Changed([](rw::Json& c) { c["level"]["objects"][0]["children"][0]["scale"][2] = -1e300; }),
       "/level/objects/0/children/0/scale/2"},
      {"a field beyond the extent",
       Changed([](rw::Json& c) { c["level"]["objects"][0]["components"][0]["medalTimes"][0] = 1e6; }),
       "/level/objects/0/components/0/medalTimes/0"},
      {"a number no double holds", [] { return std::string(R"({"format": "rollway-level", "version": 1e999})"); }, ""},
      {"a route waypoint far away",
       Changed([](rw::Json& c) { c["route"]["waypoints"][0]["at"][0] = 20000; }), "/route/waypoints/0/at/0"},
      {"a position of two numbers",
       Changed([](rw::Json& c) { c["level"]["objects"][0]["children"][0]["position"] = {1, 2}; }),
       "/level/objects/0/children/0/position"},
      {"a prefab outside the pieces",
       Changed([](rw::Json& c) {
         c["level"]["objects"][0]["children"][0]["prefab"] = "prefabs/characters/FlagBearer.json";
       }),
       "/level/objects/0/children/0/prefab"},
      {"a piece not in the vocabulary",
       Changed([](rw::Json& c) { c["level"]["objects"][0]["children"][0]["prefab"] = "prefabs/pieces/Cannon.json"; }),
       "/level/objects/0/children/0/prefab"},
      {"a piece climbing out",
       Changed([](rw::Json& c) {
         // Starts with the permitted folder and ends in the name of a real piece, yet resolves to
         // Platform.json at the content root. A check of the prefix alone would let it through.
         c["level"]["objects"][0]["children"][0]["prefab"] = "prefabs/pieces/../../Platform.json";
       }),
       "/level/objects/0/children/0/prefab"},
      {"a key that loads a file",
       Changed([](rw::Json& c) { c["level"]["objects"][0]["children"][0]["set"]["MeshRenderer"]["texture"] = "a"; }),
       "/level/objects/0/children/0/set/MeshRenderer/texture"},
      {"an include", Changed([](rw::Json& c) { c["level"]["objects"][0]["include"] = "levels/level02.json"; }),
       "/level/objects/0/include"},
      {"a script in the route", Changed([](rw::Json& c) { c["route"]["script"] = "run"; }), "/route/script"},
      {"an absolute path", Changed([](rw::Json& c) { c["level"]["objects"][0]["name"] = "/etc/passwd"; }),
       "/level/objects/0/name"},
      {"a drive letter", Changed([](rw::Json& c) { c["level"]["objects"][0]["name"] = "C:\\Windows"; }),
       "/level/objects/0/name"},
      {"a parent folder", Changed([](rw::Json& c) { c["route"]["waypoints"][0]["name"] = "a/../b"; }),
       "/route/waypoints/0/name"},
      {"a web address",
       Changed([](rw::Json& c) { c["level"]["objects"][0]["children"][1]["name"] = "http://example.invalid/x"; }),
       "/level/objects/0/children/1/name"},
      {"a component outside the list",
       Changed([](rw::Json& c) { c["level"]["objects"][0]["components"][0]["type"] = "CameraRig"; }),
       "/level/objects/0/components/0/type"},
      {"a set component outside the list",
       Changed([](rw::Json& c) { c["level"]["objects"][0]["children"][1]["set"]["Part#Button"] = rw::Json::object(); }),
       "/level/objects/0/children/1/set/Part#Button"},
      {"a route for another level", Changed([](rw::Json& c) { c["route"]["level"] = "levels/level01.json"; }),
       "/route/level"},
      {"a route without its level", Changed([](rw::Json& c) { c["route"].erase("level"); }), "/route/level"},
  };
  for (const Hostile& hostile : cases) {
    SCOPED_TRACE(hostile.what);
    const SharedLevelRead read = ReadSharedLevel(hostile.text(), "shared.json");
    EXPECT_FALSE(read.level);  // no ASSERT: a case that fails still lets the rest run
    // A text that is not JSON names its line and column rather than a JSON place.
    const std::string expected =
        *hostile.place == '\0' ? std::string("shared.json:") : rw::Format("shared.json: {}: ", hostile.place);
    // One change may cause several problems, so a match anywhere in the list will do. The colon
    // after the place in the expected text keeps "/name" from matching a longer place that begins
    // the same way.
    bool named = false;
    for (const std::string& problem : read.problems) named = named || problem.starts_with(expected);
    EXPECT_TRUE(named) << "expected " << expected << "\n" << Joined(read.problems);
  }

  // A flood of bad numbers is told by its first ones and a last line that more went unlisted, not a line each.
  const SharedLevelRead flood = ReadSharedLevel(Changed([](rw::Json& c) {
    // All 100000 values are beyond the extent, so a reader listing each would return 100000
    // problems. The bound of 1000 below is loose on purpose of the check: it tells a capped list
    // from an uncapped one without fixing the cap.
    c["level"]["objects"][0]["components"][0]["medalTimes"] = std::vector<double>(100000, 1e6);
  })(), "shared.json");
  EXPECT_FALSE(flood.level);
  // Stops here on an empty list, as front() and back() below need at least one entry.
  ASSERT_FALSE(flood.problems.empty());
  EXPECT_LT(flood.problems.size(), 1000u);
  EXPECT_TRUE(flood.problems.front().starts_with("shared.json: /level/objects/0/components/0/medalTimes/0: "));
  EXPECT_TRUE(flood.problems.back().starts_with("shared.json: /: more problems")) << flood.problems.back();
}

// Every piece file is listed and every listed piece has its file, so a new piece fails here until the reader takes
// it; the same for the component types the pieces and the shipped levels use, both ways.
std::set<std::string> ComponentTypesIn(const rw::Json& value) {
  // Walks the whole value, since components can sit at any depth of children. Types come from two
  // places: string values under "type", and the keys of a "set" object. Plain values add nothing.
  std::set<std::string> types;
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (key == "type" && item.is_string()) types.insert(item.get<std::string>());
      if (key == "set" && item.is_object()) {
        for (const auto& [target, fields] : item.items()) {
          (void)fields;
          // A set key may name a part before the type: "Part#MeshRenderer" has its '#' at 4, so
          // the text from 5 on, "MeshRenderer", is taken. Without a '#' the whole key is the type.
          types.insert(target.substr(target.rfind('#') == std::string::npos ? 0 : target.rfind('#') + 1));
        }
      }
      types.merge(ComponentTypesIn(item));
    }
  } else if (value.is_array()) {
    for (const rw::Json& item : value) types.merge(ComponentTypesIn(item));
  }
  return types;
}

TEST(SharedLevelFile, ListsMatchTheContentDirectory) {
  std::set<std::string> pieceFiles;
  std::set<std::string> used;
  for (const fs::directory_entry& entry : fs::directory_iterator(kContent / "prefabs/pieces")) {
    if (entry.path().extension() != ".json") continue;
    // The reader's list holds bare names, so Platform.json is entered as "Platform".
    pieceFiles.insert(entry.path().stem().string());
    // ContentFile puts the content directory in front again, so the entry's path is first made
    // relative to it.
    used.merge(ComponentTypesIn(ContentFile(fs::relative(entry.path(), kContent))));
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(kContent / "levels")) {
    // Routes lie in the same folder and also have the extension .json, as extension() sees just
    // the last dot; the longer ending tells them apart.
    if (entry.path().extension() != ".json" || entry.path().string().ends_with(".route.json")) continue;
    // The level is read whole, without taking out the outside prefabs, so component types set on
    // those children count as used too.
    used.merge(ComponentTypesIn(ContentFile(fs::relative(entry.path(), kContent))));
  }
  // As sets, the lists are compared without regard to order or repeated entries.
  const std::set<std::string> pieces(SharedLevelPieces().begin(), SharedLevelPieces().end());
  const std::set<std::string> components(SharedLevelComponents().begin(), SharedLevelComponents().end());
  EXPECT_EQ(pieces, pieceFiles);
  // Equality works both ways: a type used in the content but not listed fails, and so does a
  // listed type that no piece or level file uses any more.
  EXPECT_EQ(components, used);
}

}  // namespace
