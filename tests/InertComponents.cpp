// The component types content still names without any behaviour behind them: each is declared inert, so an entry
// naming it, with the fields content gives it, loads and builds nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "tests/EngineFixture.h"
#include "tests/ServicesTestUtil.h"

TEST_F(EngineTest, EachInertTypeThatContentNamesLoadsWithItsFieldsAndBuildsNothing) {
  struct Case {
    const char* type;
    const char* fields;  // as content gives them
  };
  const Case cases[] = {
      {"TutorialBrake", ""},
      {"blockpuzzlefall", R"(, "blocks": ["/Piece", null], "drops": [1, 2], "numbers": [], "thisnumber": 3)"},
      {"HurdleMover", R"(, "EndPosition": [0, 2, 0], "PositionTime": 1.67, "EndRotation": [0, 0, 0])"},
      {"validateMe", R"(, "Cyl": null, "obj": "/Piece")"},
  };
  rw::testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(rw::Registry::Find(c.type), nullptr) << "no class stands behind it";
    EXPECT_TRUE(rw::Registry::IsInert(c.type));
    rw::testing::WriteWhole(dir.path() / "piece.json",
                            std::string(R"({"object": {"name": "Piece", "components": [{"type": ")") + c.type +
                                "\"" + c.fields + "}]}}");
    rw::testing::WriteWhole(dir.path() / "scene.json",
                            std::string(R"({"objects": [{"prefab": "piece.json", "set": {")") + c.type +
                                R"(": {"PositionTime": 2}}}]})");
    rw::Scene scene("Inert", 0);
    ASSERT_NO_THROW(rw::SceneLoader(dir.path()).Build(scene, "scene.json"));
    ASSERT_EQ(scene.roots().size(), 1u);
    EXPECT_TRUE(scene.roots()[0]->components().empty());
  }
}
