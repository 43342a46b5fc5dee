// The 25 level files: each loads on its own and passes the content check; a level that lacks a countdown, a
// checkpoint around the spawn point, a finish, a dead zone under every fall (a bend's included) or a checkpoint clear
// of the next falling brick is refused with its file named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "actors/LevelContent.h"
#include "actors/LevelRoot.h"
#include "platform/core/SceneLoader.h"
#include "tests/EngineFixture.h"
#include "tests/LevelOutsideTheGame.h"
#include "tests/ServicesTestUtil.h"

namespace {

// Ends each entry with a newline, so an empty list gives an empty string. Comparing with ""
// therefore both checks for no problems and prints all of them on failure.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// A level written inline, without prefabs, with each required piece present unless switched off.
struct LevelText {
  bool timer = true;  // the Countdown object carries its TimerGame
  rw::Vec3 checkpoint{0, 1.5f, 0};
  bool checkpointComponent = true;
  bool finish = true;
  bool deadZone = true;
  rw::Vec3 deadZoneAt{0, -10, 10};
  rw::Vec3 deadZoneScale{50, 2, 60};
  std::optional<float> brickAt = std::nullopt;  // a falling brick's centre (2 long), in a bridge group at bridgeAt
  float bridgeAt = 0;
  float brickSide = 0;      // the brick's x
  float checkpointYaw = 0;  // degrees about the vertical: where the course goes on from the checkpoint
  bool bend = false;  // a lane bending right through 90° (radius 10) from z 24: out to x 10 and z 37

  // Writes the vector as a JSON array, ready to be spliced in as a position or scale.
  static std::string Array(const rw::Vec3& v) { return rw::Format("[{}, {}, {}]", v.x, v.y, v.z); }

  std::string Text() const {
    std::string pieces;
    auto add = [&](const std::string& p) { pieces += (pieces.empty() ? "" : ",\n") + p; };
    add(R"({"name": "Floor", "position": [0, -0.25, 10],
            "components": [{"type": "BoxCollider", "size": [4, 0.5, 28]}]})");
    add(timer ? R"({"name": "Countdown", "components": [{"type": "TimerGame"}]})" : R"({"name": "Countdown"})");
    add(R"({"name": "Checkpoint", "position": )" + Array(checkpoint) + R"(, "rotation": )" +
        Array({0, checkpointYaw, 0}) +
        R"(, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 2]})" +
        (checkpointComponent ? R"(, {"type": "Checkpoint"})" : "") + R"(],
            "children": [{"name": "Marker"}]})");
    if (finish) {
      add(R"({"name": "Finish", "tag": "Level Complete", "position": [0, 1.5, 20],
              "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    }
    if (deadZone) {
      add(R"({"name": "DeadZone", "tag": "Dead", "position": )" + Array(deadZoneAt) + R"(, "scale": )" +
          Array(deadZoneScale) + R"(,
              "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    }
    if (brickAt) {
      add(R"({"name": "Bridge", "position": [0, -0.25, )" + rw::Format("{}", bridgeAt) + R"(],
              "children": [{"name": "Brick", "position": [)" + rw::Format("{}, 0, {}", brickSide, *brickAt - bridgeAt) +
          R"(],
                            "components": [{"type": "BoxCollider", "size": [2, 0.5, 2]},
                                           {"type": "RocksBreaker"}]}]})");
    }
    if (bend) {
      add(R"({"name": "Bend", "position": [0, -0.25, 24],
              "components": [{"type": "MeshFilter", "shape": "Arc", "radius": 10, "size": [6, 0.5, 1], "angle": 90},
                             {"type": "MeshCollider"}]})");
    }
    return R"({"objects": [{"name": "Level99", "components": [{"type": "LevelRoot"}], "children": [)" + pieces + "]}]}";
  }
};

}  // namespace

TEST_F(EngineTest, EveryLevelFileLoadsAndPassesTheContentCheck) {
  rw::testing::TempDir content;
  LinkGameContent(content);
  for (int n = 1; n <= 25; ++n) {
    const std::string file = LevelFile(n);
    SCOPED_TRACE(file);
    // The level beside the HUD text its countdown shows on.
    std::ofstream(content / "level.json") << R"({"objects": [)" << kCountdownHud << R"(, {"include": ")" << file
                                          << R"("}]})";
    rw::Scene scene("level", 99);
    rw::SceneLoader loader(content.path());
    ASSERT_NO_THROW(loader.Build(scene, "level.json"));  // the loader runs the check as well
    // Has to be an ASSERT, since the next line indexes the second root. The HUD comes first in the
    // file and the level second.
    ASSERT_EQ(scene.roots().size(), 2u) << "one level root per file";
    rw::GameObject& root = *scene.roots()[1];
    char name[16];
    // Pads to two digits, so level 7 must have a root named Level07.
    std::snprintf(name, sizeof name, "Level%02d", n);
    EXPECT_EQ(root.name, name);
    EXPECT_NE(root.GetComponent<LevelRoot>(), nullptr);
    EXPECT_EQ(Joined(CheckLevelContent(root)), "");
  }
}

TEST_F(EngineTest, LevelContentCheckNamesWhatIsMissing) {
  struct Case {
    const char* what;
    LevelText level;
    const char* problem;  // empty: none
  };
  const Case cases[] = {
      {"complete", {}, ""},
      {"a countdown object without its timer", {.timer = false},
       "Level99: no countdown (an object with a TimerGame)"},
      {"checkpoint far from the spawn point", {.checkpoint = {0, 1.5f, 12}},
       "Level99: no checkpoint around the spawn point (0, 1, 0) (a trigger box with a Checkpoint)"},
      {"checkpoint near the spawn point that the ball does not start in", {.checkpoint = {0, 1.5f, 3}},
       "Level99: no checkpoint around the spawn point (0, 1, 0)"},
      {"checkpoint volume without its component", {.checkpointComponent = false},
       "Level99: no checkpoint around the spawn point (0, 1, 0)"},
      {"no finish", {.finish = false}, "Level99: no finish (a trigger volume tagged 'Level Complete')"},
      {"no dead zone", {.deadZone = false}, "Level99: no dead zone (a trigger box tagged 'Dead')"},
      // The floor reaches 2 units to each side; a ball rolling off it lands up to 10 units further out.
      {"dead zone as narrow as the floor", {.deadZoneScale = {6, 2, 60}},
       "Level99: no dead zone under '/Level99/Floor' at (-12, -0.5, -14)"},
      {"dead zone that stops short of the far end", {.deadZoneAt = {0, -10, 3}},
       "Level99: no dead zone under '/Level99/Floor' at (-12, -0.5, 34)"},
      {"dead zone above the floor", {.deadZoneAt = {0, 5, 10}}, "Level99: no dead zone under '/Level99/Floor'"},
      // The checkpoint stands at z 0; the brick's near edge is 1 short of its centre.
      {"falling brick 3 units past a checkpoint", {.brickAt = 4},
       "Level99: checkpoint '/Level99/Checkpoint' is 3 units before the falling brick '/Level99/Bridge/Brick' (at "
       "least 8)"},
      {"falling brick placed by its bridge, 3 units past", {.brickAt = 4, .bridgeAt = 10},
       "Level99: checkpoint '/Level99/Checkpoint' is 3 units before the falling brick '/Level99/Bridge/Brick'"},
      {"falling brick 8 units past a checkpoint", {.brickAt = 9}, ""},
      {"falling brick behind the checkpoint", {.brickAt = -2.5f, .bridgeAt = 10}, ""},
      // A course turning right at the checkpoint: it faces +x, and what counts is the distance over the ground.
      {"turned course, falling brick 3 units on from the checkpoint",
       {.brickAt = 0, .brickSide = 4, .checkpointYaw = 90},
       "Level99: checkpoint '/Level99/Checkpoint' is 3 units before the falling brick '/Level99/Bridge/Brick' (at "
       "least 8)"},
      {"turned course, falling brick 8 units on", {.brickAt = 0, .brickSide = 9, .checkpointYaw = 90}, ""},
      {"turned course, falling brick behind the checkpoint", {.brickAt = 0, .brickSide = -3, .checkpointYaw = 90}, ""},
      {"falling brick off to one side and ahead, 5 units away as the crow flies", {.brickAt = 5, .brickSide = 4},
       "Level99: checkpoint '/Level99/Checkpoint' is 5 units before the falling brick '/Level99/Bridge/Brick'"},
      // A bend's footprint is where its mesh goes, round to x 10 (and 10 more for a fall), not where it starts.
      {"bend over a dead zone that reaches round it", {.deadZoneAt = {5, -10, 10}, .deadZoneScale = {50, 2, 80},
                                                       .bend = true}, ""},
      {"bend past the side of a dead zone wide enough for a straight lane",
       {.deadZoneScale = {30, 2, 80}, .bend = true}, "Level99: no dead zone under '/Level99/Bend'"},
  };
  rw::testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream(dir / "level99.json") << c.level.Text();
    }
    rw::Scene scene("level", 99);
    rw::SceneLoader loader(dir.path());
    if (std::string(c.problem).empty()) {
      EXPECT_NO_THROW(loader.Build(scene, "level99.json"));
      continue;
    }
    try {
      loader.Build(scene, "level99.json");
      ADD_FAILURE() << "loaded";
    } catch (const rw::ContentError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("level99.json: " + std::string(c.problem)), std::string::npos) << message;
    }
  }
}

TEST_F(EngineTest, LevelContentCheckFindsTheScenesSpawnMarkerAndUncoveredFloors) {
  rw::testing::TempDir dir;
  LevelText level;
  // Far from the fallback spawn point (0, 1, 0), where it would be refused. It passes only because
  // the scene's marker at (30, 1, 1) is used instead: the box spans x 27 to 33 and z -1 to 1.
  level.checkpoint = {30, 1.5f, 0};
  {
    std::ofstream(dir / "level99.json") << level.Text();
    // The object Far has a collider with nothing below it, but stands outside the level's root,
    // and the load must still succeed.
    std::ofstream(dir / "scene.json") << R"({"objects": [
      {"name": "DefaultSpawnPont", "position": [30, 1, 1]},
      {"include": "level99.json"},
      {"name": "Far", "position": [500, 0, 0], "components": [{"type": "BoxCollider"}]}]})";
  }
  rw::Scene scene("scene", 0);
  rw::SceneLoader loader(dir.path());
  ASSERT_NO_THROW(loader.Build(scene, "scene.json"));  // the checkpoint stands by the scene's marker

  rw::GameObject* root = scene.FindByPath("/Level99");
  ASSERT_NE(root, nullptr);
  rw::GameObject* floor = scene.FindByPath("/Level99/Floor");
  // Moves the floor after loading to z 186 to 214, well past the dead zone's end at z 40. Calling
  // the check again must see the object where it is now, not where the file put it.
  floor->transform().SetPosition({0, -0.25f, 200});
  const std::string problems = Joined(CheckLevelContent(*root));
  EXPECT_NE(problems.find("no dead zone under '/Level99/Floor'"), std::string::npos) << problems;
}
