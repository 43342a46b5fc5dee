// The level tidying on a file's JSON: names, tags and mesh colliders of the object's children and theirs, what it
// leaves alone (gameplay tags, names the level check needs, what other files make), where it puts the object, and
// the refusals with their places. Also the layout it is written back in.
#include <gtest/gtest.h>

#include <map>

#include "actors/GameplayTags.h"
#include "app/LevelTidy.h"
#include "platform/core/JsonText.h"

namespace {

using rw::OrderedJson;

// Each test parses a level from text and runs TidyLevelFile on it, with files_ standing in for the
// content folder, so nothing is read from disk. Prefabs and includes must be added with AddFile
// before the tidying that looks them up. The result carries the new file, a count of changes,
// notes on what was left alone and problems that refuse the file.
class LevelTidyTest : public ::testing::Test {
 protected:
  OrderedJson Parse(const std::string& text) { return rw::ParseOrderedJsonText(text, "test"); }
  void AddFile(const std::string& name, const std::string& text) { files_[name] = Parse(text); }
  TidyResult Tidy(const OrderedJson& file) {
    // The lookup reports a missing file by filling problem and returning null; the tidying turns
    // that into a refusal at the place naming the file.
    return TidyLevelFile(file, "levels/x.json", [this](const std::string& name, std::string& problem) {
      const auto it = files_.find(name);
      if (it == files_.end()) problem = "no content file '" + name + "'";
      // One return with a conditional lets the lambda's type come out as a pointer; a separate
      // return of nullptr would deduce a different type and not compile.
      return it == files_.end() ? nullptr : &it->second;
    });
  }
  TidyResult TidyText(const std::string& text) { return Tidy(Parse(text)); }
  // Puts each line on its own row so that one find can search them all. It is empty when there are
  // none, so comparing with "" prints the actual problems on failure.
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }

 private:
  // The lookup hands out pointers into this map. Map entries stay put when others are added, so
  // those pointers remain valid.
  std::map<std::string, OrderedJson> files_;
};

// A level root of three islands, each a model of parts.
constexpr const char* kThreeIslands = R"({"objects": [
  {"name": "Level01", "position": [5, 0, 2], "components": [{"type": "LevelRoot"}],
   "children": [
    {"name": "North", "children": [{"name": "ModelA", "tag": "Dead?", "children": [
       {"name": "Rock", "tag": "Scenery", "components": [{"type": "MeshFilter"}, {"type": "MeshCollider", "convex": true}]},
       {"name": "Tree", "components": [{"type": "MeshFilter"}]}]}]},
    {"name": "East", "children": [{"name": "ModelB"}, {"name": "Second"}]},
    {"name": "West", "children": [{"name": "ModelC", "children": [{"name": "Bare"}]}]}]}]})";

// Depth decides the treatment: a child of the root becomes Level_n, its first child Boat_n with
// the same n, and that boat's children are parts. North, ModelA and Rock become Level_1, Boat_1
// and an untagged part with a non-convex collider.
TEST_F(LevelTidyTest, ChildrenBecomeLevelsTheirFirstChildrenBoatsAndTheirsUntaggedMeshColliders) {
  const TidyResult r = TidyText(kThreeIslands);
  ASSERT_EQ(Joined(r.problems), "");
  const OrderedJson& root = r.file["objects"][0];
  // No object here carries validateMe, so the only top-level entry is the one tidied, and it moves
  // from [5, 0, 2].
  EXPECT_EQ(root["position"], OrderedJson::array({0, 0, 0})) << "the tidied object goes to the world origin";
  const char* levels[] = {"Level_1", "Level_2", "Level_3"};
  const char* boats[] = {"Boat_1", "Boat_2", "Boat_3"};
  for (int i = 0; i < 3; ++i) {
    const OrderedJson& level = root["children"][i];
    EXPECT_EQ(level["name"], levels[i]);
    EXPECT_EQ(level["children"][0]["name"], boats[i]);
    // ModelA comes in tagged "Dead?", which does not protect it as a gameplay tag would; it is
    // overwritten with "Boat".
    EXPECT_EQ(level["children"][0]["tag"], "Boat");
  }
  const OrderedJson& parts = root["children"][0]["children"][0]["children"];
  EXPECT_EQ(parts[0]["tag"], "Untagged");
  EXPECT_EQ(parts[0]["components"], Parse(R"([{"type": "MeshFilter"}, {"type": "MeshCollider", "convex": false}])"))
      << "its own collider is reused, made non-convex";
  EXPECT_EQ(parts[1]["components"], Parse(R"([{"type": "MeshFilter"}, {"type": "MeshCollider", "convex": false}])"))
      << "a collider is added where none is";
  EXPECT_EQ(root["children"][1]["children"][1], Parse(R"({"name": "Second"})")) << "only the first child is a boat";
  // A part without a MeshFilter gives a note rather than a problem, so the rest of the file is
  // still tidied. The place counts from 0 at each depth: third island, first child, first part.
  EXPECT_TRUE(Joined(r.notes).find("/objects/0/children/2/children/0/children/0: 'Bare' has no MeshFilter") !=
              std::string::npos)
      << Joined(r.notes);

  // Running on its own output must change nothing, so names, tags, colliders and position have to
  // be recognised when already right.
  const TidyResult again = Tidy(r.file);
  EXPECT_EQ(again.changes, 0) << "a tidied file stays as it is";
  EXPECT_EQ(again.file, r.file);
}

TEST_F(LevelTidyTest, ObjectsWithAGameplayTagAreLeftAloneWithEverythingBelowThem) {
  for (std::string_view tag : kGameplayTags) {
    SCOPED_TRACE(std::string(tag));
    const std::string t(tag);
    // The same tag is put at each of the three depths in turn: on a child of the root, on a first
    // child and on a part.
    const std::string text = R"({"objects": [{"name": "Root", "children": [
        {"name": "Tagged", "tag": ")" + t + R"(", "children": [{"name": "Inner", "children": [{"name": "Part"}]}]},
        {"name": "Plain", "children": [{"name": "Boat", "tag": ")" + t + R"(", "children": [{"name": "Part"}]}]},
        {"name": "Other", "children": [{"name": "Model", "children": [
           {"name": "Keep", "tag": ")" + t + R"("}, {"name": "Part"}]}]}]}]})";
    // The input is kept so that skipped objects can be compared whole, down to everything below
    // them.
    const OrderedJson before = Parse(text);
    const TidyResult r = Tidy(before);
    ASSERT_EQ(Joined(r.problems), "");
    const OrderedJson& kids = r.file["objects"][0]["children"];
    EXPECT_EQ(kids[0], before["objects"][0]["children"][0]) << "a tagged child and all below it";
    // Plain is still renamed although its first child is skipped: a tag protects its own object
    // and what is below, not its parent.
    EXPECT_EQ(kids[1]["name"], "Level_2");
    EXPECT_EQ(kids[1]["children"][0], before["objects"][0]["children"][1]["children"][0]) << "a tagged first child";
    EXPECT_EQ(kids[2]["name"], "Level_3") << "numbers follow the child's place, skipped ones included";
    const OrderedJson& parts = kids[2]["children"][0]["children"];
    EXPECT_EQ(parts[0], before["objects"][0]["children"][2]["children"][0]["children"][0]) << "a tagged part";
    // The sibling of a tagged part is still treated.
    EXPECT_EQ(parts[1]["tag"], "Untagged");
    EXPECT_NE(Joined(r.notes).find("is tagged \"" + t + "\": left as it is"), std::string::npos);
  }
}

TEST_F(LevelTidyTest, TagsFromPrefabsCountAndWhatOtherFilesMakeIsLeftToThem) {
  AddFile("prefabs/checkpoint.json", R"({"object": {"name": "Checkpoint", "tag": "Checkpoint",
                                          "children": [{"name": "Marker"}]}})");
  AddFile("prefabs/post.json", R"({"object": {"name": "Post", "children": [{"name": "Cap"}],
                                    "components": [{"type": "MeshFilter"}, {"type": "MeshCollider", "convex": true}]}})");
  // A prefab made from another prefab: its MeshFilter and collider come from post.json, two files
  // away from the level that uses it.
  AddFile("prefabs/fancy.json", R"({"object": {"prefab": "prefabs/post.json", "name": "Fancy"}})");
  AddFile("levels/two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
  // The places these entries take are 1 for the checkpoint, 2 for the spawn marker, 3 for the
  // gate, 4 and 5 for the include and 6 for the island.
  const TidyResult r = TidyText(R"({"objects": [{"name": "Level01", "children": [
      {"prefab": "prefabs/checkpoint.json", "position": [0, 1, 0]},
      {"name": "DefaultSpawnPont", "children": [{"name": "Clock"}]},
      {"prefab": "prefabs/post.json", "name": "Gate", "children": [{"name": "Extra"}]},
      {"include": "levels/two.json"},
      {"name": "Island", "children": [{"name": "Model", "children": [
         {"prefab": "prefabs/fancy.json"}, {"prefab": "prefabs/checkpoint.json"}]}]}]}]})");
  ASSERT_EQ(Joined(r.problems), "");
  const OrderedJson& kids = r.file["objects"][0]["children"];
  // A new name would have been written into the entry as a key, so its absence shows the entry was
  // skipped.
  EXPECT_FALSE(kids[0].contains("name")) << "tagged \"Checkpoint\" by its prefab";
  EXPECT_EQ(kids[1]["name"], "DefaultSpawnPont") << "the level check finds the spawn marker by its name";
  EXPECT_EQ(kids[2]["name"], "Level_3");
  // A prefab's own children come before those the entry adds, so Extra is second and gets neither
  // the boat name nor the tag.
  EXPECT_EQ(kids[2]["children"][0], Parse(R"({"name": "Extra"})")) << "the first child is the prefab's Cap";
  EXPECT_EQ(kids[4]["name"], "Level_6") << "the include brings two objects: places 4 and 5";
  const OrderedJson& parts = kids[4]["children"][0]["children"];
  // The entry holds no component list of its own, so the change goes under "set" for that
  // component. Adding a MeshCollider here would put a second one beside the prefab's.
  EXPECT_EQ(parts[0], Parse(R"({"prefab": "prefabs/fancy.json", "tag": "Untagged",
                                "set": {"MeshCollider": {"convex": false}}})"))
      << "the collider its prefabs give is reused through an override";
  EXPECT_FALSE(parts[1].contains("tag"));
  const std::string notes = Joined(r.notes);
  // Notes give the level file and the place of the entry in it, even when the object comes from a
  // prefab. For an included object the place is that of its parent.
  for (const char* expected :
       {"levels/x.json: /objects/0/children/0: 'Checkpoint' is tagged \"Checkpoint\": left as it is",
        "levels/x.json: /objects/0/children/1: the level check looks for 'DefaultSpawnPont' by name: left as it is",
        "levels/x.json: /objects/0/children/2: child 'Cap' is made by prefabs/post.json: left as it is",
        "levels/x.json: /objects/0: an object included from levels/two.json: left as it is"}) {
    EXPECT_NE(notes.find(expected), std::string::npos) << expected << "\nnotes:\n" << notes;
  }
}

TEST_F(LevelTidyTest, TheObjectCarryingTheTidyingIsTidiedAndPutAtTheWorldOriginThroughItsParents) {
  // The validateMe marker picks the object even when it is nested and the file has several
  // top-level entries, a case refused without a marker.
  const TidyResult r = TidyText(R"({"scene": "S", "objects": [
      {"name": "World", "position": [3, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "children": [{"name": "Container", "position": [1, 1, 1], "components": [{"type": "validateMe"}],
                     "children": [{"name": "A"}]}]},
      {"name": "Untouched", "children": [{"name": "B"}]}]})");
  ASSERT_EQ(Joined(r.problems), "");
  const OrderedJson& container = r.file["objects"][0]["children"][0];
  EXPECT_EQ(container["children"][0]["name"], "Level_1");
  EXPECT_EQ(r.file["objects"][1]["children"][0]["name"], "B");
  // World keeps its position; the move is written to Container alone, in its parent's space.
  EXPECT_EQ(r.file["objects"][0]["position"], OrderedJson::array({3, 0, 0}));
  // Its parent stands at x = 3, turned a quarter and doubled: the origin is 1.5 along the parent's own x.
  const OrderedJson& p = container["position"];
  ASSERT_TRUE(p.is_array());
  // The position p must satisfy 3 along x + rotation * 2 * p = 0, so p is the inverse rotation
  // applied to (-3 / 2, 0, 0). A quarter turn about y swaps x and z, so the 1.5 ends up on z.
  const rw::Vec3 expected = glm::inverse(glm::mat4_cast(rw::EulerToQuat(rw::Vec3(0, 90, 0)))) *
                            rw::Vec4(-1.5f, 0, 0, 0);
  // The rotation goes through floating-point trigonometry, so exact equality cannot be expected.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i].get<double>(), expected[i], 1e-5) << i;
}

TEST_F(LevelTidyTest, MarkersInsideOneAnotherAreEachTidiedTheInnerOneLast) {
  // Tidying the outer one gives it a position, so everything it holds is copied before the inner one is reached.
  const TidyResult r = TidyText(R"({"objects": [{"name": "World", "position": [5, 0, 0], "children": [
      {"name": "Outer", "components": [{"type": "validateMe"}],
       "children": [{"name": "A", "position": [4, 0, 0], "components": [{"type": "validateMe"}],
                     "children": [{"name": "B", "children": [{"name": "C", "children": [{"name": "D"}]}]}]}]}]}]})");
  ASSERT_EQ(Joined(r.problems), "");
  // World stands at 5, so Outer needs -5 to reach the origin.
  EXPECT_EQ(r.file["objects"][0]["children"][0]["position"], OrderedJson::array({-5, 0, 0}));
  const OrderedJson& a = r.file["objects"][0]["children"][0]["children"][0];
  const OrderedJson& b = a["children"][0];
  const OrderedJson& c = b["children"][0];
  EXPECT_EQ(a["name"], "Level_1");
  // With Outer already moved, A's parent stands at 5 - 5 = 0, so A needs zero. Worked out before
  // Outer moved, it would have been -5 and wrong afterwards.
  EXPECT_EQ(a["position"], OrderedJson::array({0, 0, 0}));
  EXPECT_EQ(b["name"], "Level_1") << "the inner marker renames its own child after the outer one";
  // B got this tag as the outer marker's boat. The inner pass treats it as a level, which changes
  // the name and leaves the tag.
  EXPECT_EQ(b["tag"], "Boat");
  EXPECT_EQ(c["name"], "Boat_1");
  // C was a part for the outer marker and is the boat for the inner one, which comes later and so
  // decides the tag; D becomes the part.
  EXPECT_EQ(c["tag"], "Boat");
  EXPECT_EQ(c["children"][0]["tag"], "Untagged");
  // The result is written out, parsed and tidied once more: overlapping markers, too, have to
  // settle in one run.
  EXPECT_EQ(TidyText(r.file.dump()).file, r.file);
}

TEST_F(LevelTidyTest, RefusalsNameTheFileAndThePlaceAndLeaveTheFileAsItWas) {
  // The cases go from the shape of the file, through the fields of an entry, to prefab lookups and
  // transforms. In the last one the bad number is in the parent W, not in the tidied R: parents'
  // transforms are read to find the world origin. The self-referring prefab is stopped by a limit
  // on nesting depth.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"objects": [{"name": "A"}, {"name": "B"}]})",
       "levels/x.json: /objects: no object carries validateMe and the file has 2 top-level entries"},
      {R"({"levels": []})", "levels/x.json: /: expected {\"objects\": [...]}"},
      {R"({"objects": {}})", "levels/x.json: /objects: expected an array of objects"},
      {R"({"objects": [{"name": "R", "children": [{"name": 5}]}]})",
       "levels/x.json: /objects/0/children/0/name: expected a string"},
      {R"({"objects": [{"name": "R", "children": [{"name": "C", "components": [{"kind": "X"}]}]}]})",
       "levels/x.json: /objects/0/children/0/components/0: expected {\"type\": ...}"},
      {R"({"objects": [{"name": "R", "children": [{"prefab": "prefabs/none.json"}]}]})",
       "levels/x.json: /objects/0/children/0/prefab: no content file 'prefabs/none.json'"},
      {R"({"objects": [{"name": "R", "children": [{"prefab": "prefabs/loop.json"}]}]})",
       "prefabs nest too deeply"},
      {R"({"objects": [{"name": "W", "position": [0, "up", 0], "children": [
          {"name": "R", "components": [{"type": "validateMe"}], "children": [{"name": "C"}]}]}]})",
       "levels/x.json: /objects/0/position: expected finite numbers"},
  };
  // This prefab names itself and so never ends. prefabs/none.json is not added, which makes its
  // lookup fail.
  AddFile("prefabs/loop.json", R"({"object": {"prefab": "prefabs/loop.json"}})");
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const OrderedJson before = Parse(text);
    const TidyResult r = Tidy(before);
    EXPECT_NE(Joined(r.problems).find(expected), std::string::npos) << Joined(r.problems);
    // A problem gives back the input unchanged with a count of zero, even if it turns up deep in
    // the tree after other objects could already have been renamed.
    EXPECT_EQ(r.file, before);
    EXPECT_EQ(r.changes, 0);
  }
}

TEST(JsonLayout, ShortValuesStayOnALineLongOnesGoOneEntryALineAndTheTextReadsBackTheSameInItsOrder) {
  const OrderedJson value = rw::ParseOrderedJsonText(
      R"({"name": "Level01", "position": [0, -0.25, 16.5], "children": [{"name": "A"}, {"name": "B", "tag": "Ü\"q"}],
          "note": "a long text that does not fit on one line of sixty characters at all"})",
      "layout");
  // The width of 60 counts the indent and the trailing comma: the children line is 59 characters
  // long and stays whole. The note is longer, but a string cannot be split, so it runs over the
  // limit on its own line.
  const std::string text = rw::LayoutJsonText(value, 60);
  // Entries are indented by one space, the closing brace follows the last entry directly and the
  // text ends with a newline. Ü is written as it is, while the quote inside the string stays
  // escaped.
  EXPECT_EQ(text,
            "{\n"
            " \"name\": \"Level01\",\n"
            " \"position\": [0, -0.25, 16.5],\n"
            " \"children\": [{\"name\": \"A\"}, {\"name\": \"B\", \"tag\": \"Ü\\\"q\"}],\n"
            " \"note\": \"a long text that does not fit on one line of sixty characters at all\"}\n");
  EXPECT_EQ(rw::ParseOrderedJsonText(text, "again"), value);
  // Without a width the default applies, and a value that fits on one line still gets its final
  // newline.
  EXPECT_EQ(rw::LayoutJsonText(OrderedJson::array({1, 2})), "[1, 2]\n");
}

}  // namespace
