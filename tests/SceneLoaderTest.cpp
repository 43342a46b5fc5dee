// Scene files: objects, fields, includes, prefabs, references and handlers, and the errors that name the place.
#include <fstream>
#include <gtest/gtest.h>

#include "platform/core/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/EngineFixture.h"

namespace {

class Spinner : public rw::Component {
 public:
  RW_FIELDS(Spinner);
  RW_FIELD(float, speed, 3);
  RW_FIELD(rw::Ref<rw::Transform>, pivot);
  RW_FIELD(rw::Ref<rw::Text>, label);
  RW_FIELD(std::vector<rw::Ref<rw::GameObject>>, parts);
  int clicks = 0;
  int lastArg = -1;
  void Poke() { ++clicks; }
  void PokeWith(int n) { lastArg = n; }
};

}  // namespace

RW_COMPONENT(Spinner) {
  t.Op("Poke", &Spinner::Poke);
  t.Op("PokeWith", &Spinner::PokeWith);
}

class SceneLoaderTest : public EngineTest {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("rollway-loader-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "parts");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

  // Builds into a fresh scene; returns the error text, or empty.
  std::string Build(const std::string& file, rw::Scene& scene) {
    try {
      rw::SceneLoader(dir).Build(scene, file);
      scene.Wake();
      return {};
    } catch (const rw::ContentError& e) {
      return e.what();
    }
  }

  std::filesystem::path dir;
};

TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesIncludesAndPrefabs) {
  Write("parts/piece.json", R"({"object": {"name": "Piece", "tag": "Pipe", "children": [{"name": "Cap"}],
      "components": [{"type": "Spinner", "speed": 1, "pivot": "Cap"}]}})");
  Write("parts/level.json", R"({"objects": [{"name": "Level", "active": false, "children": [
      {"prefab": "parts/piece.json", "name": "PieceA", "position": [1, 2, 3], "set": {"Spinner": {"speed": 9}}}]}]})");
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
  EXPECT_EQ(spinner->pivot.get(), &scene.FindByPath("/Levels/Level/PieceA/Cap")->transform());
}

TEST_F(SceneLoaderTest, ButtonHandlersCallTheirOperationWithItsArgument) {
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
  button->interactable = false;
  EXPECT_FALSE(button->Click());
}

TEST_F(SceneLoaderTest, BrokenContentNamesTheFileAndThePlaceAndBuildsNothingUsable) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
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
    EXPECT_NE(error.find("scene.json"), std::string::npos) << c.name;
  }
}

TEST_F(SceneLoaderTest, AFailedLoadLeavesTheRunningSceneAsItWas) {
  engine.LoadBuildList();
  engine.LoadNow("MainMenu");
  rw::Ref<rw::GameObject> title = engine.scene().FindByPath("/Canvas/LobbyPanel/Title");
  Write("broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  rw::LogCapture log;
  EXPECT_THROW(engine.LoadSceneFile(dir / "broken.json", "Broken", 5), rw::ContentError);
  EXPECT_TRUE(title);
  EXPECT_EQ(engine.scene().name(), "MainMenu");
}
