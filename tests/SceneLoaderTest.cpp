// Scene files: objects, fields, includes, prefabs, references and handlers, and the errors that name the place.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "platform/core/JsonText.h"
#include "platform/core/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/EngineFixture.h"

namespace {

// A component the scene texts below can name, with one field for each kind of value the tests
// load: a number, a reference to a transform, one to a component, and a list of references to
// objects. Its counters are plain members that the tests read back after a button has called the
// operations.
class Spinner : public rw::Component {
 public:
  RW_FIELDS(Spinner);
  // The tests give speeds other than this default (1, 2 and 9), so a value that was not read from
  // the text shows up as 3.
  RW_FIELD(float, speed, 3);
  RW_FIELD(rw::Ref<rw::Transform>, pivot);
  RW_FIELD(rw::Ref<rw::Text>, label);
  RW_FIELD(std::vector<rw::Ref<rw::GameObject>>, parts);
  int clicks = 0;
  // No handler passes -1, so it still means that PokeWith has not run.
  int lastArg = -1;
  void Poke() { ++clicks; }
  void PokeWith(int n) { lastArg = n; }
};

}  // namespace

// The names given here are what a handler's "op" is looked up by: "Poke" in a scene text finds the
// first, while "Pokee" is refused as an unknown operation.
RW_COMPONENT(Spinner) {
  t.Op("Poke", &Spinner::Poke);
  t.Op("PokeWith", &Spinner::PokeWith);
}

class SceneLoaderTest : public EngineTest {
 protected:
  // The process id and the test's name keep tests that run at the same time in separate
  // directories. What an earlier run left under the same name is removed first, and parts/ is made
  // here because opening a file for writing does not create its directory.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("rollway-loader-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "parts");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Replaces the file if it exists. The stream is a temporary, closed at the end of the statement,
  // so the text is on the disk before the test goes on to load it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

  // Builds into a fresh scene; returns the error text, or empty.
  std::string Build(const std::string& file, rw::Scene& scene) {
    // Only a ContentError becomes text; any other exception leaves the function and fails the
    // test. Waking is inside the try too, so a ContentError thrown at that stage is returned in
    // the same way.
    try {
      rw::SceneLoader(dir).Build(scene, file);
      scene.Wake();
      return {};
    } catch (const rw::ContentError& e) {
      return e.what();
    }
  }

  // The content root: the loader is made on it, and names such as parts/level.json are relative to
  // it.
  std::filesystem::path dir;
};

// The piece is changed where it is used: its name becomes PieceA and its speed goes from 1 to 9,
// while the tag it is not given anew stays Pipe.
TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesIncludesAndPrefabs) {
  Write("parts/piece.json", R"({"object": {"name": "Piece", "tag": "Pipe", "children": [{"name": "Cap"}],
      "components": [{"type": "Spinner", "speed": 1, "pivot": "Cap"}]}})");
  Write("parts/level.json", R"({"objects": [{"name": "Level", "active": false, "children": [
      {"prefab": "parts/piece.json", "name": "PieceA", "position": [1, 2, 3], "set": {"Spinner": {"speed": 9}}}]}]})");
  // Root stands before Levels in the text yet refers to a piece inside it, so references can be
  // resolved only after the objects they name are made. A path with a leading slash starts at the
  // scene's top.
  Write("scene.json", R"(// comments are allowed
    {"objects": [
      {"name": "Canvas", "children": [{"name": "Label", "components": [{"type": "Text", "text": "hi"}]}]},
      {"name": "Root", "components": [{"type": "Spinner", "label": "/Canvas/Label",
         "parts": ["/Levels/Level/PieceA", "/Canvas"]}]},
      {"name": "Levels", "children": [{"include": "parts/level.json"}]}
    ]})");
  rw::Scene& scene = engine.scene();
  ASSERT_EQ(Build("scene.json", scene), "");
  auto* root = scene.FindByPath("/Root")->GetComponent<Spinner>();
  EXPECT_EQ(root->label->text, "hi");
  ASSERT_EQ(root->parts.size(), 2u);
  rw::GameObject* piece = root->parts[0].get();
  EXPECT_EQ(piece->name, "PieceA");
  EXPECT_EQ(piece->tag, "Pipe");
  EXPECT_FALSE(piece->activeInHierarchy()) << "inside the inactive level";
  EXPECT_EQ(piece->transform().localPosition(), rw::Vec3(1, 2, 3));
  auto* spinner = piece->GetComponent<Spinner>();
  EXPECT_EQ(spinner->speed, 9.0f);
  // "Cap" has no leading slash, so it is looked up from the object that holds the component. It
  // has to reach this piece's own child although the prefab was written without knowing where it
  // would be placed.
  EXPECT_EQ(spinner->pivot.get(), &scene.FindByPath("/Levels/Level/PieceA/Cap")->transform());
}

// A deferred include makes its one object at once (inactive, with its own components) and its children the first
// time it is shown: their references reach the live scene, they wake with the object, and they are built once.
TEST_F(SceneLoaderTest, ADeferredIncludeBuildsItsChildrenWhenFirstShown) {
  Write("parts/piece.json", R"({"object": {"name": "Piece", "children": [{"name": "Cap"}],
      "components": [{"type": "Spinner", "pivot": "Cap"}]}})");
  // The level's own Spinner can be checked right after the load; the one on the piece below it
  // exists only once the level is shown. The label is set from outside the prefab and points out
  // of the level altogether.
  Write("parts/level.json", R"({"objects": [{"name": "Level", "components": [{"type": "Spinner", "speed": 2}],
      "children": [{"prefab": "parts/piece.json", "set": {"Spinner": {"label": "/Canvas/Label"}}}]}]})");
  Write("scene.json", R"({"objects": [
      {"name": "Canvas", "children": [{"name": "Label", "components": [{"type": "Text", "text": "hi"}]}]},
      {"name": "Levels", "children": [{"include": "parts/level.json", "deferred": true}]}]})");
  rw::Scene& scene = engine.scene();
  ASSERT_EQ(Build("scene.json", scene), "");
  rw::GameObject* level = scene.FindByPath("/Levels/Level");
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(level->activeSelf()) << "made inactive, to be built when shown";
  EXPECT_EQ(level->GetComponent<Spinner>()->speed, 2.0f);
  EXPECT_EQ(level->transform().childCount(), 0);
  EXPECT_TRUE(scene.HasDeferredChildren(*level));

  // The children are built inside this call: the piece is looked up on the next line with no frame
  // run in between.
  level->SetActive(true);
  rw::GameObject* piece = scene.FindByPath("/Levels/Level/Piece");
  ASSERT_NE(piece, nullptr);
  EXPECT_TRUE(piece->activeInHierarchy());
  auto* spinner = piece->GetComponent<Spinner>();
  EXPECT_EQ(spinner->label->text, "hi") << "a reference out of the level reaches the live scene";
  EXPECT_EQ(spinner->pivot.get(), &scene.FindByPath("/Levels/Level/Piece/Cap")->transform());
  EXPECT_FALSE(scene.HasDeferredChildren(*level));
  // Hiding and showing again must not build a second time, which would leave two pieces under the
  // level instead of one.
  level->SetActive(false);
  level->SetActive(true);
  EXPECT_EQ(level->transform().childCount(), 1) << "built once";
}

// Broken deferred content: what the scene file itself gets wrong fails the load; what the included file gets wrong
// in its children shows when the object is shown, named with its file and place, and the object stays empty.
TEST_F(SceneLoaderTest, BrokenDeferredContentIsNamedWithItsFileAndPlace) {
  // The part is written as parts/part.json and the scene as scene.json; expected is a piece of the
  // error text, so the directory in front of the file's name does not matter.
  struct Case {
    const char* name;
    std::string part;
    std::string scene;
    std::string expected;
  };
  const std::string deferred = R"({"objects": [{"include": "parts/part.json", "deferred": true}]})";
  // Faults that stop the load itself. Some lie in the included file, but they concern its one top
  // object, which is made at once; a fault further down, in the children, is left for later.
  const Case atLoad[] = {
      {"not a boolean", R"({"objects": [{"name": "A"}]})",
       R"({"objects": [{"include": "parts/part.json", "deferred": "yes"}]})",
       "scene.json: /objects/0/deferred: expected true or false"},
      {"without an include", "", R"({"objects": [{"name": "A", "deferred": true}]})",
       "scene.json: /objects/0: \"deferred\" goes with an include only"},
      {"two objects", R"({"objects": [{"name": "A"}, {"name": "B"}]})", deferred,
       "part.json: /objects: a deferred include holds exactly one object"},
      {"a prefab", R"({"objects": [{"prefab": "parts/part.json"}]})", deferred,
       "part.json: /objects/0: a deferred include's object is made here"},
      {"a name on an include made now", R"({"objects": [{"name": "A"}]})",
       R"({"objects": [{"include": "parts/part.json", "name": "B"}]})",
       "scene.json: /objects/0: only a deferred include is given a \"name\""},
      {"a name with a slash", R"({"objects": [{"name": "A"}]})",
       R"({"objects": [{"include": "parts/part.json", "deferred": true, "name": "B/C"}]})",
       "scene.json: /objects/0/name: a name cannot hold '/'"},
  };
  for (const Case& c : atLoad) {
    Write("parts/part.json", c.part);
    Write("scene.json", c.scene);
    // Each case gets a scene of its own, so objects left by one failed build cannot be found by
    // the next.
    rw::Scene scene("Test", 0);
    const std::string error = Build("scene.json", scene);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
  }

  // The faulty child comes second on purpose: Good is already made when the misspelt field of Bad
  // is met, so the test also covers what happens to a half-built level.
  Write("parts/part.json", R"({"objects": [{"name": "A", "children": [
      {"name": "Good"}, {"name": "Bad", "components": [{"type": "Spinner", "sped": 1}]}]}]})");
  Write("scene.json", deferred);
  rw::Scene& scene = engine.scene();
  ASSERT_EQ(Build("scene.json", scene), "") << "the children are not read until shown";
  rw::GameObject* a = scene.FindByPath("/A");
  rw::LogCapture log;
  // Showing the object does not throw as a load does: the fault goes to the log, and the object
  // stays active without its content.
  a->SetActive(true);
  EXPECT_TRUE(log.Contains("part.json: /objects/0/children/1/components/0/sped: unknown field 'sped' of Spinner"));
  EXPECT_TRUE(log.Contains("/A is shown without its content"));
  EXPECT_TRUE(a->activeInHierarchy());
  rw::GameObject* good = scene.FindByPath("/A/Good");
  ASSERT_NE(good, nullptr) << "until the end of the frame";
  EXPECT_FALSE(good->activeInHierarchy()) << "never woken";
  // The frame's end is what removes the children built before the fault, so the count is zero only
  // after this call.
  engine.RunFrame();
  EXPECT_EQ(a->transform().childCount(), 0);

  // The file is written anew with a single faulty child, and a second scene is built from it
  // without showing anything. BuildAllDeferred then reads the children and throws, where SetActive
  // would only log.
  Write("parts/part.json", R"({"objects": [{"name": "A", "children": [{"name": "B",
      "components": [{"type": "Spinner", "sped": 1}]}]}]})");
  rw::Scene checked("Test", 0);
  ASSERT_EQ(Build("scene.json", checked), "");
  EXPECT_THROW(checked.BuildAllDeferred(), rw::ContentError) << "the content checks see it";
}

// A deferred include whose file cannot be read is one empty object, named as the scene names it (or after the
// file), said at the load and again when shown; the rest of the scene loads and the content checks refuse it.
TEST_F(SceneLoaderTest, ADeferredIncludeThatCannotBeReadIsOneEmptyObjectThatSaysWhy) {
  // Here make puts something, or nothing, at the path that the include names. The reason is looked
  // for twice: in the log of a normal load and in the error thrown by the content checks.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::string reason;
  };
  // The FIFO has no writer, and a plain open for reading would wait for one. The loader must
  // therefore look at the kind of file before it opens it, or the test would hang instead of
  // failing.
  const Case cases[] = {
      {"missing", [](const std::filesystem::path&) {}, "parts/level.json: cannot be read: No such file or directory"},
      {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "parts/level.json: is a directory, not a file"},
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "parts/level.json: is not a regular file"},
      {"unreadable",
       [](const std::filesystem::path& p) {
         // The text is valid, so the missing permission is the one thing that can keep it from
         // being read.
         std::ofstream(p) << R"({"objects": [{"name": "Level"}]})";
         std::filesystem::permissions(p, std::filesystem::perms::none);
       },
       "parts/level.json: cannot be read: Permission denied"},
  };
  Write("parts/other.json", R"({"objects": [{"name": "Inside", "children": [{"name": "Piece"}]}]})");
  // The first two includes name the same file, once with a name and once without. The third can be
  // read, and shows that its broken neighbours do not stop it.
  Write("scene.json", R"({"objects": [{"name": "Levels", "children": [
      {"include": "parts/level.json", "deferred": true, "name": "Level"},
      {"include": "parts/level.json", "deferred": true},
      {"include": "parts/other.json", "deferred": true, "name": "Other"}]}]})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "unreadable" && ::geteuid() == 0) continue;  // root reads it all the same
    // Clears the last case's file, directory or FIFO alike, and does nothing if none is there. The
    // unreadable file goes too, since removing it takes permission on its directory, not on the
    // file.
    std::filesystem::remove_all(dir / "parts/level.json");
    c.make(dir / "parts/level.json");
    // Captured from before the load, because the reason is first logged there and not when the
    // object is shown.
    rw::LogCapture log;
    // A new engine for each case, so that /Levels/Level is the one just built and not one left by
    // the case before.
    rw::Engine fresh(Options());
    rw::Scene& scene = fresh.scene();
    ASSERT_EQ(Build("scene.json", scene), "");
    // The two messages differ only in a capital letter: Level is the name the scene gives, level
    // comes from level.json.
    EXPECT_TRUE(log.Contains(c.reason + "; /Levels/Level is shown empty"));
    EXPECT_TRUE(log.Contains(c.reason + "; /Levels/level is shown empty")) << "named after its file without a name";
    rw::GameObject* level = scene.FindByPath("/Levels/Level");
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->activeSelf());
    level->SetActive(true);
    EXPECT_TRUE(level->activeInHierarchy());
    EXPECT_EQ(level->transform().childCount(), 0);
    EXPECT_TRUE(log.Contains("/Levels/Level is shown without its content"));
    rw::GameObject* other = scene.FindByPath("/Levels/Other");
    ASSERT_NE(other, nullptr) << "the scene's name for it wins over the file's";
    other->SetActive(true);
    EXPECT_NE(scene.FindByPath("/Levels/Other/Piece"), nullptr);

    // The same content loads without an error once more, and only building everything deferred
    // turns the logged reason into a thrown one.
    rw::Scene checked("Test", 0);
    ASSERT_EQ(Build("scene.json", checked), "");
    try {
      checked.BuildAllDeferred();
      ADD_FAILURE() << "the content checks let it through";
    } catch (const rw::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// A signal while a level is built ends the run as a quit does: the level stays empty, the next frame quits, and
// nothing is logged as an error.
TEST_F(SceneLoaderTest, ASignalWhileALevelIsBuiltQuitsWithoutAnError) {
  Write("parts/level.json", R"({"objects": [{"name": "Level", "children": [{"name": "A"}, {"name": "B"}]}]})");
  Write("scene.json", R"({"objects": [{"include": "parts/level.json", "deferred": true}]})");
  rw::Scene& scene = engine.scene();
  ASSERT_EQ(Build("scene.json", scene), "");
  const std::filesystem::path logFile = dir / "run.log";
  // The log goes to a file so that the written lines, with their level marks, can be searched for
  // "[error]" afterwards.
  rw::Log::SetFile(logFile);
  // The handlers must be in place before the signal is raised: by default SIGTERM would end the
  // test process.
  rw::Engine::InstallSignalHandlers();
  // raise returns after the handler has run, so the request to quit is already pending when the
  // level is shown and its build begins.
  ASSERT_EQ(std::raise(SIGTERM), 0);
  scene.FindByPath("/Level")->SetActive(true);
  engine.RunFrame();
  // Closed before the file is read back, so that what was logged is in it.
  rw::Log::CloseFile();
  // Puts the default actions back, so that the tests that follow in this process can be stopped by
  // a signal as usual.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(engine.exitStatus(), 0);
  EXPECT_EQ(scene.FindByPath("/Level/A"), nullptr);
  std::ifstream in(logFile);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("/Level: the load stopped: quit requested by a signal"), std::string::npos) << written;
  EXPECT_EQ(written.find("[error]"), std::string::npos) << written;
}

TEST_F(SceneLoaderTest, ButtonHandlersCallTheirOperationWithItsArgument) {
  // Three forms of handler on one button: no argument, an integer, and a boolean for SetActive,
  // where "GameObject" stands for the target itself and not for one of its components.
  Write("scene.json", R"({"objects": [
      {"name": "Target", "components": [{"type": "Spinner"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button", "onClick": [
          {"target": "/Target", "component": "Spinner", "op": "Poke"},
          {"target": "/Target", "component": "Spinner", "op": "PokeWith", "arg": 7},
          {"target": "/Target", "component": "GameObject", "op": "SetActive", "arg": false}]}]}]}]})");
  rw::Scene& scene = engine.scene();
  ASSERT_EQ(Build("scene.json", scene), "");
  auto* button = scene.FindByPath("/Canvas/Go")->GetComponent<rw::Button>();
  auto* target = scene.FindByPath("/Target");
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(target->GetComponent<Spinner>()->clicks, 1);
  EXPECT_EQ(target->GetComponent<Spinner>()->lastArg, 7);
  EXPECT_FALSE(target->activeSelf());
  // A button that is not interactable refuses the click, and Click says so by returning false.
  button->interactable = false;
  EXPECT_FALSE(button->Click());
}

TEST_F(SceneLoaderTest, BrokenContentNamesTheFileAndThePlaceAndBuildsNothingUsable) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // A syntax error is placed by line and column, other faults by the path of keys and indexes to
  // the value. In the first case the second line has its first comma at column 15 and the stray
  // one at 16, hence 2:16.
  const Case cases[] = {
      {"syntax", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}", "scene.json:2:16: syntax error"},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Pendullum"}]}]})",
       "scene.json: /objects/0/components/0/type: unknown component type 'Pendullum'"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "sped": 1}]}]})",
       "scene.json: /objects/0/components/0/sped: unknown field 'sped' of Spinner"},
      {"unknown field of a record",
       R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "material": {"frction": 1}}]}]})",
       "scene.json: /objects/0/components/0/material/frction: unknown field 'frction' of PhysicMaterial"},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "speed": "fast"}]}]})",
       "scene.json: /objects/0/components/0/speed: expected a number, found \"fast\""},
      {"missing object", R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "pivot": "/Nope"}]}]})",
       "scene.json: /objects/0/components/0/pivot: no object at '/Nope'"},
      {"missing component", R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "label": "/A"}]}]})",
       "'/A' has no Text"},
      {"unknown op",
       R"({"objects": [{"name": "A", "components": [{"type": "Spinner"}, {"type": "Button", "onClick":
          [{"target": "/A", "component": "Spinner", "op": "Pokee"}]}]}]})",
       "/objects/0/components/1/onClick/0: Spinner has no operation 'Pokee'"},
      {"wrong arg",
       R"({"objects": [{"name": "A", "components": [{"type": "Spinner"}, {"type": "Button", "onClick":
          [{"target": "/A", "component": "Spinner", "op": "PokeWith", "arg": "x"}]}]}]})",
       "Spinner.PokeWith takes an integer"},
      {"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0: unknown key 'colour'"},
      {"missing include", R"({"objects": [{"include": "parts/none.json"}]})", "no content file 'parts/none.json'"},
      {"escaping include", R"({"objects": [{"include": "../secret.json"}]})", "'../secret.json' is not a file inside the content directory"},
  };
  for (const Case& c : cases) {
    Write("scene.json", c.text);
    rw::Scene scene("Test", 0);
    const std::string error = Build("scene.json", scene);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    // Some expected texts hold only the end of the message, so the file's name is checked apart.
    // For a missing include it must be the scene that asked for it, not just the file that is
    // absent.
    EXPECT_NE(error.find("scene.json"), std::string::npos) << c.name;
  }
}

TEST_F(SceneLoaderTest, AnInertTypeLoadsWithAnyFieldsAndBuildsNothing) {
  // The registry belongs to the process, not to the test. A static local is set once, so repeating
  // the test in the same process does not declare the name again.
  static const bool declared = rw::Registry::DeclareInert("RetiredMarker");
  ASSERT_TRUE(declared);
  // Bar holds a real component beside the inert one, so the tests can tell a skipped component
  // from an object whose components were all lost.
  Write("parts/piece.json", R"({"object": {"name": "Piece", "children": [{"name": "Bar", "components": [
      {"type": "Spinner", "speed": 1}, {"type": "RetiredMarker", "anything": [1, {"x": "y"}]}]}]}})");
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // empty: it loads
  };
  const Case cases[] = {
      {"bare", R"({"objects": [{"name": "A", "components": [{"type": "RetiredMarker"}]}]})", ""},
      {"with fields of any kind",
       R"({"objects": [{"name": "A", "components": [{"type": "Spinner"},
          {"type": "RetiredMarker", "blocks": ["/A", null], "drops": [1, 2], "Cyl": null}]}]})", ""},
      {"twice on one object",
       R"({"objects": [{"name": "A", "components": [{"type": "RetiredMarker"}, {"type": "RetiredMarker"}]}]})", ""},
      {"set on a prefab's child",
       R"({"objects": [{"prefab": "parts/piece.json", "set": {"Bar#RetiredMarker": {"time": 2}}}]})", ""},
      {"set on a child the prefab lacks",
       R"({"objects": [{"prefab": "parts/piece.json", "set": {"Rod#RetiredMarker": {"time": 2}}}]})",
       "no child 'Rod' in this object"},
      {"set to a value that is not fields",
       R"({"objects": [{"prefab": "parts/piece.json", "set": {"Bar#RetiredMarker": 2}}]})",
       "expected {\"field\": value}"},
      {"an undeclared name still fails", R"({"objects": [{"name": "A", "components": [{"type": "RetiredMaker"}]}]})",
       "unknown component type 'RetiredMaker'"},
  };
  for (const Case& c : cases) {
    Write("scene.json", c.text);
    rw::Scene scene("Test", 0);
    const std::string error = Build("scene.json", scene);
    // A case with an expected text must fail to load and has no objects worth looking at; the
    // others go on to the checks below.
    if (!c.expected.empty()) {
      EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
      continue;
    }
    ASSERT_EQ(error, "") << c.name;
    for (const rw::GameObject* root : scene.roots()) {
      for (const rw::Transform* t : {root->transform().Find(""), root->transform().Find("Bar")}) {
        // Bar exists only where the prefab is used, so in the other cases there is nothing to look
        // at under that name.
        if (t == nullptr) continue;
        EXPECT_EQ(t->gameObject().GetComponentByTypeName("RetiredMarker"), nullptr) << c.name;
        EXPECT_LE(t->gameObject().components().size(), 1u) << c.name << ": only the Spinner is built";
      }
    }
  }
}

TEST_F(SceneLoaderTest, AFailedLoadLeavesTheRunningSceneAsItWas) {
  engine.LoadBuildList();
  engine.LoadNow("MainMenu");
  // Held across the failed load, so that the check afterwards asks about this very object and not
  // about one found anew by its path.
  rw::Ref<rw::GameObject> title = engine.scene().FindByPath("/Canvas/LobbyPanel/Title");
  Write("broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  rw::LogCapture log;
  // The unknown component type makes the load throw. The running scene may be given up only after
  // the new one has been built, or the title would be gone by now.
  EXPECT_THROW(engine.LoadSceneFile(dir / "broken.json", "Broken", 5), rw::ContentError);
  EXPECT_TRUE(title);
  EXPECT_EQ(engine.scene().name(), "MainMenu");
}

// What only a file's top needs: the skipped values leave no tree, everything else is as a full read gives it, and
// the text is still checked all through, with the place of a fault inside what is skipped.
TEST(JsonTextSkipping, LeavesOutOneKeyAtOneDepthAndStillChecksItsText) {
  // The key stands at three depths. The top object is depth 1, the objects list 2 and L itself 3,
  // so only L's children are left out; the one at the top (1) and the one in the component (5)
  // stay.
  const std::string text = R"({"objects": [{"name": "L", "children": [{"name": "A", "children": []}, 1, "x"],
      "components": [{"type": "T", "children": 3}]}], "children": true})";
  const rw::Json top = rw::ParseJsonTextSkipping(text, "level.json", {"children", 3});
  // The expected tree comes from a full read of the same text with that one key erased, so any
  // other difference between the two readers fails the comparison.
  rw::Json expected = rw::ParseJsonText(text, "level.json");
  expected["objects"][0].erase("children");
  EXPECT_EQ(top, expected) << "deeper and shallower keys of that name are kept";

  // The columns are those of the comma or brace found where a value should be. In the first text
  // the second line starts with a space, "name" takes columns 3 to 8, the colon 9, and the comma
  // stands at 11. In the second, the reader must carry on correctly after the skipped 5 to reach
  // the brace at 38.
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } faults[] = {
      {"syntax inside the skipped value", "{\"objects\": [{\"name\": \"L\", \"children\": [\n {\"name\": ,}]}]}",
       "level.json:2:11: syntax error"},
      {"a primitive skipped", R"({"objects": [{"children": 5, "name": }]})", "level.json:1:38: syntax error"},
  };
  for (const auto& f : faults) {
    try {
      rw::ParseJsonTextSkipping(f.text, "level.json", {"children", 3});
      ADD_FAILURE() << f.name << ": accepted";
    } catch (const rw::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(f.expected), std::string::npos) << f.name << ": " << e.what();
    }
  }
}
